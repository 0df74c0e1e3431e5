#!/bin/sh
# Sets up, builds and runs tfquiz on the bundled sample question file data/TF.QST.
# Extra arguments go to tfquiz (for example --frontend=terminal).
set -eu
cd "$(dirname "$0")"
tools/setup.sh build
DAT=data exec build/tfquiz "$@"
