# Read by ctest in the browser build, after the discovered tests: the unit tests of what a
# browser's (and WASI's) files do not have at all.  ctest lists them as not run.
set_tests_properties(
  # FIFOs and devices, which WASI cannot make; the site's folder (site/wasi.js) holds
  # nothing but regular files.  Counterpart: site_in_chromium, whose passes open
  # the working files there.
  PosixFilesTest.TentativeOpeningsTakeOnlyRegularFilesAndNeverWait
  # file permissions (chmod), which WASI has none of.  Counterpart: none; in the page
  # no file is read-only.
  PosixFilesTest.AReadOnlyFileIsNotErased
  PROPERTIES DISABLED TRUE)
