# Install helpers for the folders' own rules.

# tovi_add_manpage(PAGE): installs the manual page PAGE (a written or generated
# NAME.1) into man1, compressed as Debian wants it; cmake --install and the package
# both take it from there.
function(tovi_add_manpage page)
  get_filename_component(name "${page}" NAME)
  set(copy "${PROJECT_BINARY_DIR}/man/${name}")
  add_custom_command(OUTPUT "${copy}.gz"
    COMMAND ${CMAKE_COMMAND} -E copy "${page}" "${copy}"
    COMMAND gzip -9nf "${copy}"
    DEPENDS "${page}" VERBATIM)
  add_custom_target("manpage_${name}" ALL DEPENDS "${copy}.gz")
  install(FILES "${copy}.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
