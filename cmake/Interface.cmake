# The interface between the module and the ERP that builds against it: the objects the ERP hands the
# exports, everything of the project they include, and the exports' signatures.
#
# Its version is the number on the last line of exports/interface-versions, beside the hash of the
# layout it stands for. Both libraries carry it in their SONAME (libkorvofin.so.N,
# libkorvofin-host.so.N), the header platform/host/objects/interface.h gives it to both sides, and the
# module refuses an ERP built against another. The build fails when the layout no longer has the
# recorded hash, and names the line to add.
set(KORVO_INTERFACE_VERSIONS ${CMAKE_SOURCE_DIR}/exports/interface-versions)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KORVO_INTERFACE_VERSIONS})
file(STRINGS ${KORVO_INTERFACE_VERSIONS} versions REGEX "^[0-9]+ +[0-9a-f]+")
list(GET versions -1 last)
string(REGEX MATCH "^[0-9]+" KORVO_INTERFACE_VERSION "${last}")
# The libraries' file version and the CMake package's: the interface, then the module's release.
set(KORVO_PACKAGE_VERSION ${KORVO_INTERFACE_VERSION}.${PROJECT_VERSION})

# Generated files the sources include, under the paths they include them by.
set(KORVO_GENERATED ${CMAKE_BINARY_DIR}/generated)
set(KORVO_INTERFACE_HEADER ${KORVO_GENERATED}/platform/host/objects/interface.h)
configure_file(${CMAKE_SOURCE_DIR}/platform/host/objects/interface.h.in ${KORVO_INTERFACE_HEADER} @ONLY)

# The probe: one object that includes every header the ERP builds against, with the debug
# information of every class they define, whole, for cmake/interface.py to read the layouts from.
file(GLOB host_object_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/host/objects/*.h)
set(probe "// Written by the build (cmake/Interface.cmake): every header an ERP builds against.\n")
set(interface_roots exports/exports.h)
string(APPEND probe "#include \"exports/exports.h\"\n")
foreach(h ${host_object_headers})
  file(RELATIVE_PATH r ${CMAKE_SOURCE_DIR} ${h})
  list(APPEND interface_roots ${r})
  string(APPEND probe "#include \"${r}\"\n")
endforeach()
file(CONFIGURE OUTPUT ${KORVO_GENERATED}/interface_probe.cpp CONTENT "${probe}")
add_library(korvo_interface_probe OBJECT ${KORVO_GENERATED}/interface_probe.cpp)
target_include_directories(korvo_interface_probe PRIVATE ${CMAKE_SOURCE_DIR} ${KORVO_GENERATED})
target_link_libraries(korvo_interface_probe PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport PostgreSQL::PostgreSQL)
target_compile_options(korvo_interface_probe PRIVATE -g -fno-eliminate-unused-debug-types -femit-class-debug-always)
set_target_properties(korvo_interface_probe PROPERTIES AUTOMOC OFF)

# The check, and the list of headers to install (the roots and what they include).
set(KORVO_INTERFACE_LAYOUT ${CMAKE_BINARY_DIR}/interface-layout.txt)
set(KORVO_INTERFACE_HEADERS ${CMAKE_BINARY_DIR}/interface-headers.txt)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/interface.stamp
  BYPRODUCTS ${KORVO_INTERFACE_LAYOUT} ${KORVO_INTERFACE_HEADERS}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/interface.py layout
          --object $<TARGET_OBJECTS:korvo_interface_probe> --readelf ${CMAKE_READELF} --cxx ${CMAKE_CXX_COMPILER}
          --include ${CMAKE_SOURCE_DIR} ${KORVO_GENERATED} --exports ${CMAKE_SOURCE_DIR}/exports/exports.h
          --versions ${KORVO_INTERFACE_VERSIONS} --table ${KORVO_INTERFACE_LAYOUT}
          --headers ${KORVO_INTERFACE_HEADERS} --source ${CMAKE_SOURCE_DIR} --generated ${KORVO_GENERATED}
          --root ${interface_roots}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/interface.stamp
  DEPENDS korvo_interface_probe $<TARGET_OBJECTS:korvo_interface_probe> ${CMAKE_SOURCE_DIR}/cmake/interface.py
          ${KORVO_INTERFACE_VERSIONS}
  COMMENT "Conferindo o leiaute da interface ${KORVO_INTERFACE_VERSION} do módulo"
  VERBATIM COMMAND_EXPAND_LISTS)
add_custom_target(korvo_interface ALL DEPENDS ${CMAKE_BINARY_DIR}/interface.stamp)
