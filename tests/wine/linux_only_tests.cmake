# Read by ctest in the Windows build, after the discovered tests: the unit tests that
# check what only Linux does.  ctest lists them as not run.
set_tests_properties(
  # errno values; the system's own codes: WindowsFiles.SystemErrorCodesMapToTheirNumbers
  FilesTest.SystemErrorsMapToTheirNumbers
  # a directory opens for reading on Linux: WindowsFiles.TentativeOpeningsOfADirectoryAreDenied
  FilesTest.TentativeOpeningsOnlyReport
  # a full disk by a link to /dev/full (posix_shims.h); the other failures of the first:
  # WindowsFiles.FailuresStopWithTheSystemsNumbers
  FilesTest.FailuresStopWithTheirErrorNumbers
  GeneratorTest.FullDiskStopsWithError101
  PROPERTIES DISABLED TRUE)
