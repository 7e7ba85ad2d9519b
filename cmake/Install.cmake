# What `cmake --install` puts under the prefix (GNU layout; the library folder is decided when the
# build is configured: lib/x86_64-linux-gnu for the prefix /usr on Debian, lib elsewhere):
#   lib/      libkorvofin.so.N (the module) and libkorvofin-host.so.N (the host objects), N the
#             interface version; lib/cmake/KorvoFin (find_package) and lib/pkgconfig/korvo-fin.pc
#   include/korvo-fin/  exports/exports.h, the host objects' headers and what they include
#   bin/      korvo-host, the host stand-in
#   share/korvo-fin/    the database with its loader, the list of installed files and the uninstall
include(CMakePackageConfigHelpers)
set(KORVO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/KorvoFin)
set(KORVO_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/korvo-fin)

install(TARGETS korvofin-host korvofin EXPORT KorvoFinTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/korvo-fin)
install(TARGETS korvo-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The headers: those the build found the exports and the host objects to include.
install(CODE "
  file(STRINGS \"${KORVO_INTERFACE_HEADERS}\" headers)
  foreach(h IN LISTS headers)
    set(f \"${CMAKE_SOURCE_DIR}/\${h}\")
    if(NOT EXISTS \"\${f}\")
      set(f \"${KORVO_GENERATED}/\${h}\")
    endif()
    get_filename_component(d \"\${h}\" DIRECTORY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_INCLUDEDIR}/korvo-fin/\${d}\" TYPE FILE FILES \"\${f}\")
  endforeach()")

# find_package(KorvoFin): the imported targets KorvoFin::Host (to link) and KorvoFin::Module, and
# KorvoFin_MODULE, the path to load the module by.
install(EXPORT KorvoFinTargets NAMESPACE KorvoFin:: DESTINATION ${KORVO_CMAKE_DIR})
set(KORVO_MODULE_PATH ${CMAKE_INSTALL_LIBDIR}/libkorvofin.so.${KORVO_INTERFACE_VERSION})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/KorvoFinConfig.cmake.in ${CMAKE_BINARY_DIR}/KorvoFinConfig.cmake
  INSTALL_DESTINATION ${KORVO_CMAKE_DIR} PATH_VARS KORVO_MODULE_PATH)
# The package's major version is the interface's: find_package(KorvoFin N) takes only interface N.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/KorvoFinConfigVersion.cmake
  VERSION ${KORVO_PACKAGE_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/KorvoFinConfig.cmake ${CMAKE_BINARY_DIR}/KorvoFinConfigVersion.cmake
        DESTINATION ${KORVO_CMAKE_DIR})

# pkg-config korvo-fin, its paths from where the file lies, so that --prefix at install time holds.
file(RELATIVE_PATH KORVO_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" KORVO_PC_TO_PREFIX "${KORVO_PC_TO_PREFIX}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/korvo-fin.pc.in ${CMAKE_BINARY_DIR}/korvo-fin.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/korvo-fin.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The database and its loader.
install(DIRECTORY db/ DESTINATION ${KORVO_SHARE_DIR}
        PATTERN demo EXCLUDE PATTERN load-schema EXCLUDE)
install(PROGRAMS db/load-schema cmake/uninstall DESTINATION ${KORVO_SHARE_DIR})

# The uninstall of this build's last install (install_manifest.txt); an installation without its
# build folder runs share/korvo-fin/uninstall.
add_custom_target(uninstall COMMAND ${CMAKE_SOURCE_DIR}/cmake/uninstall ${CMAKE_BINARY_DIR}/install_manifest.txt VERBATIM)

# The list of what was installed, kept in the prefix (without DESTDIR, where a package is staged):
# cmake --install keeps its own in the build folder, which the uninstall of an installation that
# outlived its build cannot count on. Called last, once every other file is in place.
function(korvo_install_manifest)
  install(CODE "
    set(manifest \"\${CMAKE_INSTALL_PREFIX}/${KORVO_SHARE_DIR}/install-manifest\")
    set(files \${CMAKE_INSTALL_MANIFEST_FILES} \"\$ENV{DESTDIR}\${manifest}\")
    list(REMOVE_DUPLICATES files)
    set(text \"\")
    foreach(f IN LISTS files)
      if(NOT \"\$ENV{DESTDIR}\" STREQUAL \"\")
        string(LENGTH \"\$ENV{DESTDIR}\" n)
        string(SUBSTRING \"\${f}\" \${n} -1 f)
      endif()
      string(APPEND text \"\${f}\\n\")
    endforeach()
    file(WRITE \"\$ENV{DESTDIR}\${manifest}\" \"\${text}\")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\$ENV{DESTDIR}\${manifest}\")
    message(STATUS \"Lista dos arquivos instalados: \${manifest}\")
    # cmake --install ends by writing install_manifest.txt into the build folder: say beforehand
    # that its failure, for a user who may not write there, undoes nothing.
    execute_process(COMMAND sh -c \"test -w \\\"$1\\\" || { test ! -e \\\"$1\\\" && test -w \\\"$2\\\"; }\" sh
                            \"${CMAKE_BINARY_DIR}/install_manifest.txt\" \"${CMAKE_BINARY_DIR}\" RESULT_VARIABLE writable)
    if(NOT writable EQUAL 0)
      message(WARNING \"korvo-fin está instalado inteiro em \${CMAKE_INSTALL_PREFIX}; o CMake ainda vai tentar gravar \"
                      \"install_manifest.txt em ${CMAKE_BINARY_DIR}, que este usuário não pode gravar, e terminar com \"
                      \"erro: esse erro não desfaz a instalação.\")
    endif()")
endfunction()
