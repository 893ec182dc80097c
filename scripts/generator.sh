# Sourced by the build scripts: the CMake generator for the trees they make, Ninja where
# it is installed and CMake's default otherwise, as the arguments in `generator`.
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi
