# The build identifier shared by Infopak and the program that loads it: the version
# plus a digest of the library's sources, so a library from another build is recognised.
# Targets that need it link datorka_infopak_build_id ("InfopakBuildId.h").
file(GLOB _infopak_id_sources ${PROJECT_SOURCE_DIR}/src/infolib/*.cpp ${PROJECT_SOURCE_DIR}/src/infolib/*.h)
list(SORT _infopak_id_sources)
set(_infopak_id_content "${PROJECT_VERSION}")
foreach(_f IN LISTS _infopak_id_sources)
  file(READ ${_f} _c)
  string(APPEND _infopak_id_content "${_c}")
endforeach()
string(SHA1 _infopak_id_hash "${_infopak_id_content}")
string(SUBSTRING ${_infopak_id_hash} 0 16 _infopak_id_short)
set(DATORKA_INFOPAK_BUILD_ID "Datorka ${PROJECT_VERSION} Infopak ${_infopak_id_short}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_infopak_id_sources})
configure_file(${PROJECT_SOURCE_DIR}/src/infolib/InfopakBuildId.h.in
  ${CMAKE_BINARY_DIR}/generated/InfopakBuildId.h @ONLY)
add_library(datorka_infopak_build_id INTERFACE)
target_include_directories(datorka_infopak_build_id INTERFACE ${CMAKE_BINARY_DIR}/generated)
