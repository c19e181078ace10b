# A directory of links to the build machine's header-only libraries.
set(DRIVOLAN_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
foreach(dir nlohmann CLI)
  if(NOT EXISTS ${DRIVOLAN_HOST_HEADERS}/${dir})
    file(MAKE_DIRECTORY ${DRIVOLAN_HOST_HEADERS})
    file(CREATE_LINK /usr/include/${dir} ${DRIVOLAN_HOST_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()
