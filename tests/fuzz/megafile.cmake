# The mega-file archive reader under libFuzzer; run e.g. ./megafile_fuzz -max_len=4096 corpus/.
add_executable(megafile_fuzz ${CMAKE_CURRENT_LIST_DIR}/megafile_fuzz.cpp ${CMAKE_SOURCE_DIR}/ROZuv/MegaFile.cpp)
target_compile_options(megafile_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(megafile_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(megafile_fuzz PRIVATE qv_flags ROZuv)
