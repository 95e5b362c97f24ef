# Tests of the bridged panel lines.
