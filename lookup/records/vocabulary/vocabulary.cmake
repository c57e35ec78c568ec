# The verdict phrases and status words, checked and compiled into constexpr arrays; a bad line
# fails the build with its file and line. Included by the records library's CMakeLists.txt.
set(vocabulary_dir ${CMAKE_CURRENT_LIST_DIR})
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/VocabularyTables.cpp
  COMMAND ${Python3_EXECUTABLE} -B ${vocabulary_dir}/generate.py ${vocabulary_dir}/verdict-phrases.tsv
          ${vocabulary_dir}/status-words.tsv ${CMAKE_CURRENT_BINARY_DIR}/VocabularyTables.cpp
  DEPENDS ${vocabulary_dir}/generate.py ${vocabulary_dir}/verdict-phrases.tsv ${vocabulary_dir}/status-words.tsv
  COMMENT "Checking and compiling the verdict phrases and status words"
  VERBATIM)
target_sources(records PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../VerdictPhrases.cpp
  ${CMAKE_CURRENT_BINARY_DIR}/VocabularyTables.cpp)
