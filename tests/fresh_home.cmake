# cmake -DHOME_DIR=<dir> -P fresh_home.cmake: an empty home for one test program, so that what
# Qt or the program writes under the user's home stays in the build folder and starts fresh.
if(NOT HOME_DIR)
  message(FATAL_ERROR "HOME_DIR is not set")
endif()
file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}/.config" "${HOME_DIR}/.cache" "${HOME_DIR}/.local/share"
                    "${HOME_DIR}/runtime")
# Qt refuses a runtime directory that others can read.
file(CHMOD "${HOME_DIR}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
