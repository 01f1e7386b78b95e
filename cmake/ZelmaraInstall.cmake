# What `cmake --install` puts under the prefix: the programs, the sample book, the menu entry with
# its icons, the AppStream metadata, the manual pages and the package's copyright and changelog.
include(GNUInstallDirs)

set(ZELMARA_APP_ID org.zelmara.Zelmara)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${PROJECT_BINARY_DIR}/packaging)
set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/zelmara)
# Under the prefix, where the program looks for it from its own folder; the manual page names it.
set(ZELMARA_SAMPLE_BOOK ${CMAKE_INSTALL_DATADIR}/zelmara/sample/Morlenka.dat)

# Manual pages and the changelog go compressed, without timestamps, as Debian wants them.
function(zelmara_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9nc ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()

set(compressed ${generated}/changelog.gz)
zelmara_gzip(${packaging}/changelog ${generated}/changelog.gz)
set(programs zelmara-dat)
if(TARGET zelmara)
  list(APPEND programs zelmara)
endif()
foreach(program IN LISTS programs)
  configure_file(${packaging}/${program}.1.in ${generated}/${program}.1 @ONLY)
  zelmara_gzip(${generated}/${program}.1 ${generated}/${program}.1.gz)
  list(APPEND compressed ${generated}/${program}.1.gz)
  install(FILES ${generated}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(zelmara_compressed_docs ALL DEPENDS ${compressed})

install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# In a folder of its own: installed into ~/.local, share/zelmara is also the user's book folder.
install(FILES ${PROJECT_SOURCE_DIR}/sample/Morlenka.dat DESTINATION ${CMAKE_INSTALL_DATADIR}/zelmara/sample)
install(FILES ${packaging}/copyright ${generated}/changelog.gz DESTINATION ${docdir})

if(TARGET zelmara)
  install(FILES ${packaging}/${ZELMARA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${packaging}/${ZELMARA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size 16 24 32 48 64 128 256)
    install(FILES ${packaging}/icons/${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME ${ZELMARA_APP_ID}.png)
  endforeach()
endif()
