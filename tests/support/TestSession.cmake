# The session the tests and the benchmarks run in (see test-session): set
# up once before the first test that needs it, ended after the last.
set(MOSSGATE_TEST_SESSION ${CMAKE_BINARY_DIR}/tests/session)
set(MOSSGATE_RECORD_ALERT ${CMAKE_CURRENT_LIST_DIR}/record-alert)
configure_file(${CMAKE_CURRENT_LIST_DIR}/in-test-session.in
	${CMAKE_BINARY_DIR}/tests/in-test-session @ONLY
	FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
	GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Prefix of every test command that runs in the session.
set(MOSSGATE_IN_TEST_SESSION ${CMAKE_BINARY_DIR}/tests/in-test-session)

add_test(NAME session.start COMMAND ${CMAKE_CURRENT_LIST_DIR}/test-session
	start ${MOSSGATE_TEST_SESSION})
set_tests_properties(session.start PROPERTIES FIXTURES_SETUP session)
add_test(NAME session.stop COMMAND ${CMAKE_CURRENT_LIST_DIR}/test-session
	stop ${MOSSGATE_TEST_SESSION})
set_tests_properties(session.stop PROPERTIES FIXTURES_CLEANUP session)
