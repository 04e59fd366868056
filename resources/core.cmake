# Build-time generator: draws the skin picture (a clipboard on magenta) as a 256-colour
# PNG, compiled into the core library as the resource ":/skin/skin.png".
add_executable(datorka-skin tools/skin_gen.cpp)
datorka_target_defaults(datorka-skin)
target_link_libraries(datorka-skin PRIVATE Qt6::Gui)

set(SKIN_OUT ${CMAKE_BINARY_DIR}/skin)
add_custom_command(
  OUTPUT ${SKIN_OUT}/skin.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SKIN_OUT}
  COMMAND datorka-skin ${SKIN_OUT}/skin.png
  DEPENDS datorka-skin
  COMMENT "Drawing the skin picture")
set_source_files_properties(${SKIN_OUT}/skin.png PROPERTIES GENERATED TRUE)
qt_add_resources(datorka_core "skin"
  PREFIX "/skin"
  BASE ${SKIN_OUT}
  FILES ${SKIN_OUT}/skin.png)

# Holidays whose text or day off depends on the year, compiled in as the resources
# ":/holidays/cz.tsv" and ":/holidays/sk.tsv" (read as they are, on first use).
qt_add_resources(datorka_core "holidays"
  PREFIX "/holidays"
  BASE ${PROJECT_SOURCE_DIR}/resources/holidays
  FILES ${PROJECT_SOURCE_DIR}/resources/holidays/cz.tsv ${PROJECT_SOURCE_DIR}/resources/holidays/sk.tsv)
