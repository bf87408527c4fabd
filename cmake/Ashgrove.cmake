# One static library per engine package: Inc/ is public, Src/ private.
function(ashgrove_package NAME DIR)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${DIR}/Src/*.cpp ${DIR}/Src/*.h ${DIR}/Inc/*.h ${DIR}/Inc/*.inl)
  add_library(${NAME} STATIC ${_srcs})
  target_include_directories(${NAME} PUBLIC ${DIR}/Inc PRIVATE ${DIR}/Src)
  target_link_libraries(${NAME} PUBLIC ${ARGN})
endfunction()

# One test program per package, every file of tests/<Package>/ in it.
function(ashgrove_tests PACKAGE)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${PACKAGE}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${PACKAGE}Tests ${_srcs})
  target_include_directories(${PACKAGE}Tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${PACKAGE})
  target_link_libraries(${PACKAGE}Tests PRIVATE ${PACKAGE} ${ARGN} GTest::gtest GTest::gmock Threads::Threads)
  gtest_discover_tests(${PACKAGE}Tests WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${PACKAGE} DISCOVERY_TIMEOUT 60)
endfunction()
