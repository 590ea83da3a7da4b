# Installation (cmake --install, make install) and the Debian package (make package).
include(GNUInstallDirs)

# The date that manual pages and the package's changelog carry, fixed so builds repeat.
set(ZONTAL_RELEASE_EPOCH 1798070400)  # 2026-12-24

set(zontal_programs zontal zontal-batch zontal-catalog)
if(TARGET zontal-export)
  list(APPEND zontal_programs zontal-export)
endif()
install(TARGETS ${zontal_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

add_subdirectory(docs/man)

# The sample workspace and the station table it was built from.
install(FILES sample/README.md sample/STATION.CAT sample/stations.tsv
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zontal/sample)
install(DIRECTORY sample/TLG DESTINATION ${CMAKE_INSTALL_DATADIR}/zontal/sample
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES data/stations.tsv DESTINATION ${CMAKE_INSTALL_DATADIR}/zontal)

# Documentation: the README, the design notes, the Russian guide, the copyright and the
# changelog (compressed, as Debian keeps them).
file(GLOB zontal_docs ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES README.md ${zontal_docs} packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ru DESTINATION ${CMAKE_INSTALL_DOCDIR} FILES_MATCHING PATTERN "*.md")
set(changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND sh -c "gzip -9nc '${PROJECT_SOURCE_DIR}/packaging/changelog' > '${changelog}'"
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME zontal)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zontal)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "ZONTAL developers <zontal@zontal.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "decode and check TEMP upper-air telegrams at the terminal")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
ZONTAL is a full-screen terminal program for the upper-air operator. It
reads files of received TEMP telegrams (WMO FM 35, parts TTAA, TTBB, TTCC
and TTDD, the national form KN-04), finds every telegram, decodes and
checks it group by group, reports each fault with its group, line and
column, lets the operator correct a faulty telegram in an editor, merges
parts A to D of one station and term into one sounding, and writes one
result file per station and term.

zontal-batch runs the same selection without a screen, zontal-catalog
writes the station catalogue from a station table, zontal-export converts
result files to CSV, JSON and BUFR.]=])
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
