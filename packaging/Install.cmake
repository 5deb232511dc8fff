# Install helpers for the folders' own rules.

# tovi_add_manpages(TARGET PAGE...): installs the manual pages PAGE (written or
# generated NAME.1 files) into man1, compressed as Debian wants them; cmake --install and
# the package both take them from there. One target for all, so that pages made by one
# command are made once.
function(tovi_add_manpages target)
  set(compressed)
  foreach(page IN LISTS ARGN)
    get_filename_component(name "${page}" NAME)
    set(copy "${PROJECT_BINARY_DIR}/man/${name}")
    add_custom_command(OUTPUT "${copy}.gz"
      COMMAND ${CMAKE_COMMAND} -E copy "${page}" "${copy}"
      COMMAND gzip -9nf "${copy}"
      DEPENDS "${page}" VERBATIM)
    list(APPEND compressed "${copy}.gz")
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
