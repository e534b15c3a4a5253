find_package(pugixml REQUIRED)
qv_benchmark(xml_parse ${CMAKE_CURRENT_SOURCE_DIR}/xml_parse.cpp ROZuv pugixml::pugixml)
