# cmake -DCTEST=<ctest> -DBUILD=<build folder> -P TestNamesCheck.cmake
# Fails, naming them, when CTest lists tests whose names carry a parameter's
# printed value ("GetParam() = 72-byte object <30-93 ...>") instead of the
# name the test's INSTANTIATE_TEST_SUITE_P gives the case.
execute_process(COMMAND "${CTEST}" --test-dir "${BUILD}" -N OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ctest -N failed: ${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(bad "")
foreach(line IN LISTS lines)
  if(line MATCHES "GetParam\\(\\)|-byte object|[0-9A-F][0-9A-F]-[0-9A-F][0-9A-F] [0-9A-F][0-9A-F]-")
    string(REGEX REPLACE "^ *Test +#[0-9]+: " "" name "${line}")
    string(APPEND bad "\n  ${name}")
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "test names that carry parameter bytes (give the INSTANTIATE a name generator):${bad}")
endif()
message(STATUS "every test name is readable")
