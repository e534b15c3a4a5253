qv_benchmark(interpreter_scripts ${CMAKE_CURRENT_SOURCE_DIR}/interpreter_scripts.cpp interpreter)
