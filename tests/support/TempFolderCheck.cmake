# cmake -DMODE=empty|check -DDIR=<folder> -P TempFolderCheck.cmake
#   empty: makes DIR an empty folder
#   check: fails, naming them, when files or folders are left in DIR
if(MODE STREQUAL "empty")
  file(REMOVE_RECURSE "${DIR}")
  file(MAKE_DIRECTORY "${DIR}")
elseif(MODE STREQUAL "check")
  file(GLOB left LIST_DIRECTORIES true RELATIVE "${DIR}" "${DIR}/*" "${DIR}/.*")
  list(REMOVE_ITEM left "." "..")
  if(left)
    list(JOIN left ", " names)
    message(FATAL_ERROR "tests left these in ${DIR}: ${names}")
  endif()
  message(STATUS "nothing left in ${DIR}")
else()
  message(FATAL_ERROR "MODE must be empty or check")
endif()
