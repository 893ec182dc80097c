# Sourced by the build scripts, from the top of the tree: what they share.
#
#   generator      the CMake generator for the trees they make, as arguments: Ninja
#                  where it is installed, CMake's default otherwise
#   cores          the machine's cores, for every build and every ctest run
#   script         the script's name as its messages give it (scripts/build-browser)
#   apt_lock_wait  how long, in seconds, AptGet waits for another apt to let go (15 min)
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi
cores=$(nproc)
script=scripts/$(basename "$0")
apt_lock_wait=900

# ReadTestsOption ARGUMENT...: tests is true when the first argument is --tests, and
# ctest_arguments holds the arguments after it, which go to ctest.
ReadTestsOption() {
  tests=false
  if [ "${1:-}" = --tests ]; then
    tests=true
    shift
  fi
  ctest_arguments=("$@")
}

# Skip WORDS...: ends the script with exit code 77, what it needs being missing, and
# says why after its name.
Skip() {
  echo "$script: $*" >&2
  exit 77
}

# Need PURPOSE [--no-recommends] PACKAGE[=CHECK]...: the packages there or installed
# (scripts/install-packages), or the script ends with exit code 77: "PURPOSE without
# what is missing above".
Need() {
  local purpose=$1
  shift
  ./scripts/install-packages "$@" || Skip "$purpose without what is missing above"
}

# Optional SKIPPED COMMAND...: runs COMMAND and succeeds if it did.  When COMMAND ends
# with exit code 77 (what it needs is missing), says SKIPPED on standard error and
# fails; any other failure ends the script with COMMAND's code.
Optional() {
  local skipped=$1 status=0
  shift
  "$@" || status=$?
  [ "$status" != 77 ] || { echo "$skipped" >&2; return 1; }
  [ "$status" = 0 ] || exit "$status"
}

# ConfigureRelease FOLDER CMAKE-ARGUMENT...: a Release tree of the sources in FOLDER,
# CMake's messages left out.
ConfigureRelease() {
  local folder=$1
  shift
  cmake -S . -B "$folder" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
}

# Build FOLDER [TARGET...]: builds the TARGETs of the tree in FOLDER, or all of it.
Build() {
  local folder=$1
  shift
  cmake --build "$folder" -j "$cores" ${1:+--target} "$@"
}

# RunTests FOLDER [CTEST-ARGUMENT...]: the tests of the tree in FOLDER, as many at once
# as there are cores, with the output of those that fail.
RunTests() {
  local folder=$1
  shift
  ctest --test-dir "$folder" --output-on-failure -j "$cores" "$@"
}

# ConfigureTests FOLDER CMAKE-ARGUMENT...: the test tree of the sources in FOLDER: a
# Debug build with the tests and benchmarks, AddressSanitizer and
# UndefinedBehaviorSanitizer, warnings as errors.
ConfigureTests() {
  local folder=$1
  shift
  cmake -S . -B "$folder" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DKOMBINACE_TESTS=ON \
    -DKOMBINACE_BENCHMARKS=ON -DKOMBINACE_SANITIZE=ON -DKOMBINACE_WERROR=ON "$@"
}

# AptGet ARGUMENT...: apt-get with the ARGUMENTs, its standard output passed on, after
# waiting for any other apt that holds one of apt's locks, for apt_lock_wait seconds in
# all.  apt-get waits for dpkg's lock itself (DPkg::Lock::Timeout) but not for the lock
# of the package lists, which another apt's update holds: a call that finds a lock held
# waits until its holder lets it go (WaitForLock) and tries again.
AptGet() {
  local deadline=$((SECONDS + apt_lock_wait)) errors status lock
  while :; do
    status=0
    { errors=$(LC_ALL=C apt-get -o DPkg::Lock::Timeout="$apt_lock_wait" "$@" 2>&1 >&3 3>&-) ||
      status=$?; } 3>&1
    lock=$(sed -n 's/^E: Could not get lock \([^ ]*[^ .]\).*/\1/p' <<<"$errors" | head -n 1)
    if [ "$status" = 0 ] || [ -z "$lock" ] || [ "$SECONDS" -ge "$deadline" ]; then
      [ -z "$errors" ] || echo "$errors" >&2
      return "$status"
    fi
    WaitForLock "$lock" $((deadline - SECONDS)) || true
  done
}

# WaitForLock FILE SECONDS: returns once no process holds a write lock (fcntl, as apt
# takes its locks) on FILE, or fails after SECONDS.  perl is Debian's essential
# perl-base: its Fcntl asks for a read lock and waits for it (F_SETLKW).
WaitForLock() {
  timeout "$2" perl -MFcntl -e '
    open(my $file, "<", $ARGV[0]) or exit 0;
    # struct flock: l_type, l_whence, (padding), l_start, l_len, l_pid, (padding).
    my $lock = pack("s s x4 q q i x4", F_RDLCK, 0, 0, 0, 0);
    fcntl($file, F_SETLKW, $lock) or exit 1;' "$1"
}

# BuildReferencePasses FOLDER [TARGET...]: the x86-64 build, in the configuration that
# is shipped, of the passes that a cross build must repeat byte for byte (and of the
# TARGETs), in FOLDER; pass_files is then the path of its program.
BuildReferencePasses() {
  local folder=$1
  shift
  ConfigureRelease "$folder" -DKOMBINACE_TESTS=ON
  Build "$folder" pass_files "$@"
  pass_files=$PWD/$folder/program_tests/cross/pass_files
}
