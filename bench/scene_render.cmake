qv_benchmark(scene_render ${CMAKE_CURRENT_SOURCE_DIR}/scene_render.cpp tvGraphics dx9driver platform)
