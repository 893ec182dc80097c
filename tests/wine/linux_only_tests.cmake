# Read by ctest in the Windows build, after the discovered tests: the unit tests that
# check what only Linux does.  ctest lists them as not run.
set_tests_properties(
  # errno values; the system's own codes: WindowsFiles.SystemErrorCodesMapToTheirNumbers
  FilesTest.SystemErrorsMapToTheirNumbers
  # FIFOs, symbolic links and devices; a directory does not even open for reading on
  # Windows: WindowsFiles.TentativeOpeningsOfADirectoryAreDenied, and a hard link:
  # WindowsFilesDeathTest.AHardLinkedFileIsNotTheProgramsOwn
  FilesTest.TentativeOpeningsTakeOnlyRegularFilesAndNeverWait
  # FIFOs, symbolic links and devices; a directory of the file's name:
  # WindowsFilesDeathTest.FailuresStopWithTheSystemsNumbers, a hard link:
  # WindowsFilesDeathTest.AHardLinkedFileIsNotTheProgramsOwn
  FilesTest.CreatingOverWhatIsNotTheProgramsFileStopsWith5
  FilesTest.ALinkPlantedLaterIsNotWrittenThrough
  StartScreenTest.DirectoryOrFifoInPlaceOfAWorkingFileStopsWith5
  # a death test's child on Windows runs the test again in a new directory, where the
  # parent's claim is not: WindowsFilesDeathTest.ASecondCopyStopsWith5BeforeItEmptiesTheFile
  # and WindowsFiles.TheClaimFollowsTheScratchFile
  StartScreenTest.SecondCopyInTheSameDirectoryStopsWith5
  StartScreenTest.TheClaimFollowsAScratchFileMadeAnew
  # a full disk by a link to /dev/full (posix_shims.h); the other failures of the first:
  # WindowsFiles.FailuresStopWithTheSystemsNumbers
  FilesTest.FailuresStopWithTheirErrorNumbers
  GeneratorTest.FullDiskStopsWithError101
  # wine lets a file that another program has erased, and that waits for the claim's
  # handle to close, be opened and erased again, where Windows refuses both: the
  # scratch file removed by a Unix program, as a user would under wine, in
  # wine_e2e_scratch_removed; erased by a Windows program and made anew in
  # WindowsFiles.TheClaimFollowsTheScratchFile
  DriverTest.ScratchFileRemovedWhileWaitingStopsWith2
  PROPERTIES DISABLED TRUE)
