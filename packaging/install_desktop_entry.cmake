# Install-time script: installs trellan.desktop with the absolute path of the installed program
# in Exec and TryExec, as /usr/games is not on every desktop session's PATH. Set before it runs:
# TRELLAN_ENTRY (the source entry), and TRELLAN_PROGRAM_DIR and TRELLAN_APPLICATIONS_DIR
# (relative to the prefix, or absolute).
cmake_path(ABSOLUTE_PATH TRELLAN_PROGRAM_DIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
           OUTPUT_VARIABLE program_dir)
cmake_path(ABSOLUTE_PATH TRELLAN_APPLICATIONS_DIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
           OUTPUT_VARIABLE applications_dir)
set(program "${program_dir}/trellan")

# The desktop-entry rules: a path with other characters than these is quoted, and in a string
# value a backslash is doubled.
if(program MATCHES "^[A-Za-z0-9_./+-]+$")
  set(exec "${program}")
else()
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${program}")
  string(REPLACE "%" "%%" exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\\" "\\\\" try_exec "${program}")

file(READ "${TRELLAN_ENTRY}" entry)
string(REPLACE "\nExec=trellan " "\nExec=${exec} " entry "${entry}")
string(REPLACE "\nTryExec=trellan\n" "\nTryExec=${try_exec}\n" entry "${entry}")
# Written first to a folder of this install's own: the build folder may belong to another user
# than the one installing (sudo).
if(DEFINED ENV{TMPDIR})
  set(temporary "$ENV{TMPDIR}")
else()
  set(temporary /tmp)
endif()
string(RANDOM LENGTH 12 suffix)
set(staging "${temporary}/trellan-entry-${suffix}")
file(WRITE "${staging}/trellan.desktop" "${entry}")
file(INSTALL DESTINATION "${applications_dir}" TYPE FILE FILES "${staging}/trellan.desktop")
file(REMOVE_RECURSE "${staging}")
