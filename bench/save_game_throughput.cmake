qv_benchmark(save_game_throughput ${CMAKE_CURRENT_SOURCE_DIR}/save_game_throughput.cpp Game)
