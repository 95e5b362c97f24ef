# Bridged panel lines (filled in by the panel work).
