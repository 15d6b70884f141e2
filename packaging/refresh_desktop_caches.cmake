# Install-time script: after an install straight into a prefix (no DESTDIR), refreshes the MIME
# and desktop-entry caches there, where their tools exist, so that a .tln file opens with Trellan
# at once. A staged install (DESTDIR, as for a package) leaves that to the package's triggers.
# TRELLAN_DATA_DIR (relative to the prefix, or absolute) is set before it runs.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
cmake_path(ABSOLUTE_PATH TRELLAN_DATA_DIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
           OUTPUT_VARIABLE data_dir)
foreach(tool_and_folder "update-mime-database;mime" "update-desktop-database;applications")
  list(GET tool_and_folder 0 tool)
  list(GET tool_and_folder 1 folder)
  unset(tool_path)
  find_program(tool_path ${tool} NO_CACHE)
  if(NOT tool_path)
    message(STATUS "Not refreshed (${tool} is not installed): ${data_dir}/${folder}")
    continue()
  endif()
  message(STATUS "Refreshing: ${data_dir}/${folder}")
  execute_process(COMMAND "${tool_path}" "${data_dir}/${folder}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(WARNING "${tool} ${data_dir}/${folder} failed (${status})")
  endif()
endforeach()
