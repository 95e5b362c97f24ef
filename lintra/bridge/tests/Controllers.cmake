# Tests of the bridged line-controller lines.
