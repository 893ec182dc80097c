# The flags of the packaged Linux programs (KOMBINACE_PACKAGE, set by scripts/package):
# those Debian's own packages get from dpkg-buildflags with every hardening feature
# (the stack protector, _FORTIFY_SOURCE, -z relro and -z now), a position-independent
# executable, and the build's folder kept out of the program.  dpkg-buildflags' own
# -g and -O2 give way to the build type's, and its map of the source folder to ours.
find_program(KOMBINACE_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
set(architecture "")
if(KOMBINACE_DEBIAN_ARCHITECTURE)
  set(architecture DEB_HOST_ARCH=${KOMBINACE_DEBIAN_ARCHITECTURE})
endif()
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${architecture} ${KOMBINACE_DPKG_BUILDFLAGS} --get ${kind}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^(-g|-O.*|-f(file|debug|macro)-prefix-map=.*)$")
  if(kind STREQUAL LDFLAGS)
    add_link_options(${flags})
  else()
    add_compile_options(${flags})
  endif()
endforeach()

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
