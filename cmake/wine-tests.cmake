# How the GoogleTest programs and the Windows tests are registered. CTest
# starts every Windows test program through Wine (cmake/wine-emulator), and
# the test scripts start the program through Wine too. Where this machine's
# Wine cannot start the build's programs (a 32-bit build on a kernel without
# 32-bit code, or no Wine at all), every test stays listed and reports itself
# skipped with the reason in one line, rather than failing, or passing,
# without having run. Included by the top-level CMakeLists once GoogleTest is
# there.
#
#   pw_discover_tests(TARGET [options])   gtest_discover_tests(TARGET [options]),
#                                         or one skipped test named TARGET
#   pw_add_wine_test(NAME COMMAND...)     add_test(NAME COMMAND...), or skipped

# The exit code by which a test says it did not run (SKIP_RETURN_CODE).
set(PW_TEST_SKIPPED 77)

set(PW_WINE_CANNOT_START "")
if(CMAKE_CROSSCOMPILING AND WIN32)
  if(NOT PW_WINE_LOADER)
    set(PW_WINE_CANNOT_START "no Wine on this machine (${PW_WINE_NAMES} not found)")
  else()
    execute_process(COMMAND ${PW_WINE_LOADER} --version RESULT_VARIABLE wine_status
                    OUTPUT_QUIET ERROR_QUIET)
    if(NOT wine_status EQUAL 0)
      set(PW_WINE_CANNOT_START
          "${PW_WINE_LOADER} does not start on this machine; a 32-bit Wine needs a kernel that runs 32-bit code")
    endif()
  endif()
  if(PW_WINE_CANNOT_START)
    message(STATUS "Windows tests: each reports itself skipped: ${PW_WINE_CANNOT_START}")
  endif()
endif()

function(pw_skipped_test name)
  add_test(NAME ${name} COMMAND sh -c "printf 'SKIPPED: %s\\n' \"$1\"; exit ${PW_TEST_SKIPPED}"
                                sh "${PW_WINE_CANNOT_START}")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE ${PW_TEST_SKIPPED})
endfunction()

function(pw_discover_tests target)
  if(PW_WINE_CANNOT_START)
    # Listing the tests would mean running the program.
    pw_skipped_test(${target})
  else()
    # Every parameterised suite names its cases; CMake 3.25 would append the
    # printed parameter to such a name, comment and all.
    gtest_discover_tests(${target} NO_PRETTY_VALUES ${ARGN})
  endif()
endfunction()

function(pw_add_wine_test name)
  if(PW_WINE_CANNOT_START)
    pw_skipped_test(${name})
  else()
    add_test(NAME ${name} COMMAND ${ARGN})
  endif()
endfunction()
