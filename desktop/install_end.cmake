# Runs last in `cmake --install`, with the prefix given to it: writes the desktop
# entry (quoted as the Desktop Entry spec says, the prefix without DESTDIR), the
# bin/vellmora link, and install-manifest.txt in the program folder: every file
# and folder this install (or an earlier one, while its file is still there)
# put under the prefix, for uninstall.cmake. Data files are never listed.
# In: vm_app_id vm_progdir vm_bindir vm_appdir vm_src vm_stage, and
# what install_begin.cmake noted.
cmake_policy(PUSH)
cmake_policy(VERSION 3.22)   # install scripts start with old policies
set(vm_prog "${CMAKE_INSTALL_PREFIX}/${vm_progdir}")   # as the installed program sees it
string(MD5 vm_key "${vm_root}")
set(vm_out "${vm_stage}/${vm_key}")
file(REMOVE_RECURSE "${vm_out}")
file(MAKE_DIRECTORY "${vm_out}")

# Exec: the path in double quotes, with " ` $ \ escaped inside them; then, as for
# every string value, each backslash doubled; and % doubled (field codes).
set(vm_exec "${vm_prog}/client.exe")
foreach(c "\\" "\"" "`" "$")
  string(REPLACE "${c}" "\\${c}" vm_exec "${vm_exec}")
endforeach()
string(REPLACE "\\" "\\\\" vm_exec "${vm_exec}")
string(REPLACE "%" "%%" vm_exec "${vm_exec}")
set(VM_EXEC "\"${vm_exec}\"")
string(REPLACE "\\" "\\\\" VM_PATH "${vm_prog}")
configure_file("${vm_src}/${vm_app_id}.desktop.in" "${vm_out}/${vm_app_id}.desktop" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${vm_appdir}" TYPE FILE
     FILES "${vm_out}/${vm_app_id}.desktop")

file(RELATIVE_PATH vm_link "${CMAKE_INSTALL_PREFIX}/${vm_bindir}" "${vm_prog}/vellmora")
file(CREATE_LINK "${vm_link}" "${vm_out}/vellmora" SYMBOLIC)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${vm_bindir}" TYPE FILE FILES "${vm_out}/vellmora")

# The list for the uninstall.
set(vm_manifest_rel "${vm_progdir}/install-manifest.txt")
set(vm_files "${vm_manifest_rel}")
foreach(f ${CMAKE_INSTALL_MANIFEST_FILES})
  file(RELATIVE_PATH r "${vm_root}" "${f}")
  if(NOT r MATCHES "^\\.\\./")
    list(APPEND vm_files "${r}")
  endif()
endforeach()
set(vm_dirs "")
foreach(d ${vm_dir_candidates})
  if(IS_DIRECTORY "${vm_root}/${d}" AND NOT d IN_LIST vm_dirs_before)
    list(APPEND vm_dirs "${d}")
  endif()
endforeach()
if(EXISTS "${vm_root}/${vm_manifest_rel}")
  file(STRINGS "${vm_root}/${vm_manifest_rel}" vm_old)
  foreach(line ${vm_old})
    if(line MATCHES "^file (.+)$")
      set(f "${CMAKE_MATCH_1}")
      if(EXISTS "${vm_root}/${f}" OR IS_SYMLINK "${vm_root}/${f}")
        list(APPEND vm_files "${f}")
      endif()
    elseif(line MATCHES "^dir (.+)$")
      list(APPEND vm_dirs "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()
list(REMOVE_DUPLICATES vm_files)
list(REMOVE_DUPLICATES vm_dirs)
list(SORT vm_files)
list(SORT vm_dirs)
file(RELATIVE_PATH vm_up "${vm_prog}" "${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "/+$" "" vm_up "${vm_up}")
set(vm_text "# What the Vellmora install put here, for uninstall.cmake beside this file.\nprefix ${vm_up}\n")
foreach(f ${vm_files})
  string(APPEND vm_text "file ${f}\n")
endforeach()
foreach(d ${vm_dirs})
  string(APPEND vm_text "dir ${d}\n")
endforeach()
file(WRITE "${vm_out}/install-manifest.txt" "${vm_text}")
file(INSTALL DESTINATION "${vm_prog}" TYPE FILE FILES "${vm_out}/install-manifest.txt")
file(REMOVE_RECURSE "${vm_out}")
message(STATUS "Installed Vellmora in ${vm_prog}; to remove it: cmake -P \"${vm_prog}/uninstall.cmake\"")
cmake_policy(POP)
