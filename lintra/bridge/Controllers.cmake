# Bridged line-controller lines (filled in by the controller work).
