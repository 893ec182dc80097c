# Read by ctest in the Windows build, after the discovered tests: the unit tests that
# check what only Linux does.  ctest lists them as not run.
set_tests_properties(
  # errno values; the system's own codes: WindowsFiles.SystemErrorCodesMapToTheirNumbers
  FilesTest.SystemErrorsMapToTheirNumbers
  # FIFOs and a link to a device; a directory does not even open for reading on
  # Windows: WindowsFiles.TentativeOpeningsOfADirectoryAreDenied
  FilesTest.TentativeOpeningsTakeOnlyRegularFilesAndNeverWait
  # FIFOs; a directory of the file's name: WindowsFilesDeathTest.FailuresStopWithTheSystemsNumbers
  FilesTest.CreatingOverWhatCannotHoldAFileStopsWith5
  StartScreenTest.DirectoryOrFifoInPlaceOfAWorkingFileStopsWith5
  # a death test's child on Windows runs the test again in a new directory, where the
  # parent's claim is not: WindowsFilesDeathTest.ASecondCopyInTheFolderStopsWith5
  StartScreenTest.SecondCopyInTheSameDirectoryStopsWith5
  # a full disk by a link to /dev/full (posix_shims.h); the other failures of the first:
  # WindowsFiles.FailuresStopWithTheSystemsNumbers
  FilesTest.FailuresStopWithTheirErrorNumbers
  GeneratorTest.FullDiskStopsWithError101
  PROPERTIES DISABLED TRUE)
