# The interpreter's loaders under libFuzzer: precompiled chunks and saved states. Run e.g.
#   ./interpreter_chunk_fuzz -max_len=8192 corpus/
#   ./interpreter_state_fuzz -max_len=16384 corpus/
# The whole interpreter is compiled into each target so the checks carry coverage.
file(GLOB interpreter_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/interpreter/*.cpp)
foreach(fuzz_name interpreter_chunk_fuzz interpreter_state_fuzz)
  add_executable(${fuzz_name} ${CMAKE_CURRENT_LIST_DIR}/${fuzz_name}.cpp ${interpreter_fuzz_sources})
  target_compile_options(${fuzz_name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${fuzz_name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${fuzz_name} PRIVATE qv_flags ROZuv)
endforeach()
