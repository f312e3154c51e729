# Console tests: records, spells, casting, turns, screens and input, all on scripted streams.
kestoval_test(console_tests
  SOURCES
    console_blocks.cpp
    console_casting.cpp
    console_turns.cpp
    console_random.cpp
    console_input.cpp
    console_x_answer.cpp
    x_answer.cpp
  LIBS GTest::gtest_main
)
