qv_benchmark(graphics_state_cache ${CMAKE_CURRENT_SOURCE_DIR}/graphics_state_cache.cpp dx9driver)
