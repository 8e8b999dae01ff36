# The scripted runs' frame (selftest/): the step runner, the mock service
# server, the process probes and the lookups the steps share. Linked into
# Kestrel; its tests link it beside the tested module. It compiles against
# the program's headers and links none of its libraries itself, so a test
# never gets a second, static copy of the program's code.
add_library(kestrel_selftest STATIC selftest/report_line.cpp selftest/report_line.h)
set_target_properties(kestrel_selftest PROPERTIES AUTOMOC ON)
foreach(part kestrel_qmlplugin kestrel_qml kestrel_shell)
  target_include_directories(kestrel_selftest PUBLIC $<TARGET_PROPERTY:${part},INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(kestrel_selftest PUBLIC $<TARGET_PROPERTY:${part},INTERFACE_COMPILE_DEFINITIONS>)
endforeach()
target_link_libraries(kestrel_selftest PUBLIC Qt6::Quick Qt6::QuickControls2 Qt6::Widgets Qt6::Network
  kxengine)

# kestrel_add_selftest_test(name [XVFB [SCREEN WxHxD]] sources...): a QtTest
# of the frame, offscreen, or with XVFB under an X server of its own
# (1280x800x24 unless SCREEN says otherwise).
function(kestrel_add_selftest_test name)
  cmake_parse_arguments(T "XVFB" "SCREEN" "" ${ARGN})
  if(NOT T_SCREEN)
    set(T_SCREEN 1280x800x24)
  endif()
  qt_add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE kestrel_selftest kestrel_tested Qt6::Test)
  if(T_XVFB)
    kestrel_add_xvfb_test(${name} SCREEN ${T_SCREEN} COMMAND $<TARGET_FILE:${name}>)
  else()
    kestrel_add_test(${name} COMMAND $<TARGET_FILE:${name}>)
  endif()
endfunction()

# ---- the step runner (runner.*, qml_error_filter.*, step watchdog) ----
target_sources(kestrel_selftest PRIVATE selftest/runner.cpp selftest/runner.h selftest/qml_error_filter.cpp
  selftest/qml_error_filter.h selftest/step_watchdog.cpp selftest/step_watchdog.h)
# A run whose step never returns, for the watchdog test to start and watch.
qt_add_executable(kestrel_selftest_stuck_run selftest/tests/stuck_run.cpp)
target_link_libraries(kestrel_selftest_stuck_run PRIVATE kestrel_selftest kestrel_tested)
kestrel_add_selftest_test(kestrel_selftest_runner_test selftest/tests/runner_test.cpp document/tests/pdf_fixture.h)
target_compile_definitions(kestrel_selftest_runner_test PRIVATE
  KESTREL_STUCK_RUN="$<TARGET_FILE:kestrel_selftest_stuck_run>")
add_dependencies(kestrel_selftest_runner_test kestrel_selftest_stuck_run)
# Input, lookup, screenshots and resizing on a window of the test's own.
kestrel_add_selftest_test(kestrel_selftest_runner_window_test XVFB selftest/tests/runner_window_test.cpp)

# ---- process probes, clipboard probe and pixel meters ----
target_sources(kestrel_selftest PRIVATE selftest/process_probes.cpp selftest/process_probes.h)
kestrel_add_selftest_test(kestrel_selftest_process_probes_test selftest/tests/process_probes_test.cpp)
target_sources(kestrel_selftest PRIVATE selftest/pixel_meters.cpp selftest/pixel_meters.h)
kestrel_add_selftest_test(kestrel_selftest_pixel_meters_test selftest/tests/pixel_meters_test.cpp)
target_sources(kestrel_selftest PRIVATE selftest/clipboard_probe.cpp selftest/clipboard_probe.h)
# Offscreen it checks the probe's answer without a display; under Xvfb
# what xclip finds on the clipboard, owned by another program or this one.
kestrel_add_selftest_test(kestrel_selftest_clipboard_probe_test selftest/tests/clipboard_probe_test.cpp)
kestrel_add_xvfb_test(kestrel_selftest_clipboard_probe_x_test SCREEN 640x480x24
  COMMAND $<TARGET_FILE:kestrel_selftest_clipboard_probe_test> skippedWithoutDisplay imageOfAnotherProgram
  imageOfThisProgram textOnly missingXclip unansweredProbeTimesOut)

# ---- the mock service server (mock_ai.*) ----
target_sources(kestrel_selftest PRIVATE selftest/mock_ai.cpp selftest/mock_ai.h selftest/mock_ai_replies.cpp)
kestrel_add_selftest_test(kestrel_mock_ai_test selftest/tests/mock_ai_test.cpp selftest/tests/mock_client.h)
kestrel_add_selftest_test(kestrel_mock_ai_clients_test selftest/tests/mock_ai_clients_test.cpp)

# ---- lookups shared by step groups (shared_lookups.*) ----
target_sources(kestrel_selftest PRIVATE selftest/shared_lookups.cpp selftest/shared_lookups.h
  selftest/text_step_lookups.cpp selftest/text_step_lookups.h)
# The outline lookups on a real document's outline, the voice-archive
# step's filters beside the pack's own, the palette lookup without one.
kestrel_add_selftest_test(kestrel_shared_lookups_test selftest/tests/shared_lookups_test.cpp)
# The palette lookup on the program's main window.
kestrel_add_selftest_test(kestrel_shared_lookups_window_test XVFB selftest/tests/shared_lookups_window_test.cpp)

# ---- self-test start-up and step list ----
target_sources(kestrel_selftest PRIVATE selftest/selftest_start.cpp selftest/selftest_start.h
  selftest/selftest_groups.cpp selftest/selftest_groups.h selftest/run_folder.cpp selftest/run_folder.h)
# The step list's groups and their cut, the copy, the report and the output
# folder's guard, without a window.
kestrel_add_selftest_test(kestrel_selftest_start_test selftest/tests/selftest_start_test.cpp document/tests/pdf_fixture.h)
# `Kestrel --selftest doc.pdf out` itself, one group alone.
qt_add_executable(kestrel_selftest_run_test selftest/tests/selftest_run_test.cpp selftest/tests/program_run.h
  document/tests/pdf_fixture.h)
set_target_properties(kestrel_selftest_run_test PROPERTIES AUTOMOC ON)
target_link_libraries(kestrel_selftest_run_test PRIVATE kestrel_tested Qt6::Test)
add_dependencies(kestrel_selftest_run_test Kestrel)
kestrel_add_xvfb_test(kestrel_selftest_run_test SCREEN 1920x1200x24 COMMAND $<TARGET_FILE:kestrel_selftest_run_test>)

# ---- interface audit ----
target_sources(kestrel_selftest PRIVATE selftest/ui_audit.cpp selftest/ui_audit.h selftest/ui_audit_checks.cpp)
# The audit's parts, and one whole run, on a window of the tests' own.
foreach(test ui_audit ui_audit_run)
  kestrel_add_selftest_test(kestrel_${test}_test XVFB SCREEN 1920x1200x24 selftest/tests/${test}_test.cpp
    selftest/tests/ui_audit_fixture.h)
endforeach()

# ---- steps 1–27 ----
target_sources(kestrel_selftest PRIVATE selftest/early_step_tools.cpp selftest/early_step_tools.h
  selftest/steps_open_search.cpp selftest/steps_open_search.h selftest/steps_search.cpp
  selftest/steps_search_all.cpp)
# The history step presses a key the way the platform delivers it.
target_link_libraries(kestrel_selftest PRIVATE Qt6::GuiPrivate)
# The search option chain and the history steps on the program's main window.
kestrel_add_selftest_test(kestrel_first_steps_window_test XVFB selftest/tests/first_steps_window_test.cpp
  document/tests/pdf_fixture.h)

# ---- steps 28–44 ----
target_sources(kestrel_selftest PRIVATE selftest/page_probes.cpp selftest/page_probes.h
  selftest/steps_history_annots.cpp selftest/steps_history_annots.h selftest/steps_comment_tools.cpp)
# The steps a few at a time in the program's main window, on one-page
# documents: what their checks pass and what they refuse.
kestrel_add_selftest_test(kestrel_selftest_steps_history_annots_test XVFB selftest/tests/steps_history_annots_test.cpp
  document/tests/pdf_fixture.h)

# ---- steps 199–209 ----
target_sources(kestrel_selftest PRIVATE selftest/steps_short.cpp selftest/steps_short_late.cpp selftest/steps_short.h)
# The dialog shots and the dark zoom in the program's main window: a row
# whose function the dialog lacks fails, a real one opens and is photographed.
kestrel_add_selftest_test(kestrel_selftest_steps_short_test XVFB SCREEN 1920x1200x24
  selftest/tests/steps_short_test.cpp selftest/tests/window_run.h document/tests/pdf_fixture.h)

# ---- steps 111–119 ----
target_sources(kestrel_selftest PRIVATE selftest/steps_text_edit.cpp selftest/steps_text_edit.h
  selftest/paragraph_audit.cpp selftest/paragraph_audit.h)
# What the paragraph audit reports of one rewritten paragraph or line.
kestrel_add_selftest_test(kestrel_paragraph_audit_test selftest/tests/paragraph_audit_test.cpp)
# The line edit and the paragraph editor in the program's main window.
kestrel_add_selftest_test(kestrel_selftest_steps_text_edit_test XVFB SCREEN 1920x1200x24
  selftest/tests/steps_text_edit_test.cpp selftest/tests/window_run.h document/tests/pdf_fixture.h)
# The self-test's paragraph audit (119) reads the test document; the run is
# defined further down, so the variable goes in once it is.
cmake_language(DEFER CALL set_property TEST kestrel_selftest APPEND PROPERTY ENVIRONMENT
  "KESTREL_TEST_EDIT_PDF=${CMAKE_BINARY_DIR}/scripted-inputs/doc.pdf")

# ---- steps 120–126 ----
target_sources(kestrel_selftest PRIVATE selftest/steps_pages_save.cpp selftest/steps_pages_save.h)
# The page operations and the saves in the program's main window, on small
# documents: what each check passes on and what it refuses.
kestrel_add_selftest_test(kestrel_selftest_steps_pages_save_test XVFB SCREEN 1920x1200x24
  selftest/tests/steps_pages_save_test.cpp selftest/tests/window_run.h document/tests/pdf_fixture.h)
# The wrapper's reading of the saved files, sound and broken ones.
kestrel_add_test(kestrel_check_pages_save_test COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/tests/check_pages_save_test.sh"
  "${CMAKE_CURRENT_LIST_DIR}/check_pages_save.sh")

# ---- steps 127–131 ----
target_sources(kestrel_selftest PRIVATE selftest/steps_recovery.cpp selftest/steps_recovery.h)
# The recovery chain in the program's main window on a document of its own:
# autosaved, faked as a crashed run's, restored through the dialog, saved.
kestrel_add_selftest_test(kestrel_selftest_steps_recovery_test XVFB SCREEN 1920x1200x24
  selftest/tests/steps_recovery_test.cpp selftest/tests/window_run.h document/tests/pdf_fixture.h)

# ---- steps 132–142 ----
target_sources(kestrel_selftest PRIVATE selftest/steps_convert.cpp selftest/steps_convert.h
  selftest/steps_convert_jobs.cpp)
# The PDF/A check, the damaged file's repair and the export chain in the
# program's main window: an unreadable copy fails, a job already running
# is waited for.
kestrel_add_selftest_test(kestrel_selftest_steps_convert_test XVFB SCREEN 1920x1200x24
  selftest/tests/steps_convert_test.cpp selftest/tests/window_run.h document/tests/pdf_fixture.h)
# The wrapper's reading of those files, sound and broken ones.
kestrel_add_test(kestrel_check_convert_test COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/tests/check_convert_test.sh"
  "${CMAKE_CURRENT_LIST_DIR}/check_convert.sh")

# ---- steps 143–157 ----
target_sources(kestrel_selftest PRIVATE selftest/steps_structure.cpp selftest/steps_structure.h
  selftest/steps_comments_measure.cpp selftest/steps_rich_text.cpp)
# The document structure, the comment thread, the measuring and cloud steps
# and the rich text box in the program's main window on small documents: a
# plain square is no cloud, a text box written straight into the page is
# read, the panel step waits for a list still loading.
kestrel_add_selftest_test(kestrel_selftest_steps_structure_test XVFB SCREEN 1920x1200x24
  selftest/tests/steps_structure_test.cpp selftest/tests/window_run.h document/tests/pdf_fixture.h)
# The wrapper's reading of the group's files, sound and broken ones.
kestrel_add_test(kestrel_check_structure_test COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/tests/check_structure_test.sh"
  "${CMAKE_CURRENT_LIST_DIR}/check_structure.sh")

# ---- steps 158–168 ----
target_sources(kestrel_selftest PRIVATE selftest/staged_step.cpp selftest/staged_step.h selftest/steps_forms.cpp
  selftest/steps_forms.h selftest/steps_bookmarks.cpp selftest/steps_outline_labels.cpp
  selftest/steps_outline_labels.h)
# The form, bookmark and page-label steps in the program's main window on a
# six-page document with a nested outline: the whole chain, a refused move
# kept, a dialog not loaded, an undo mark that undoes nothing.
kestrel_add_selftest_test(kestrel_selftest_steps_forms_outline_test XVFB SCREEN 1920x1200x24
  selftest/tests/steps_forms_outline_test.cpp selftest/tests/window_run.h document/tests/pdf_fixture.h)
# The wrapper's look at their lines and screenshots, good and broken ones.
kestrel_add_test(kestrel_check_forms_outline_test COMMAND bash
  "${CMAKE_CURRENT_LIST_DIR}/tests/check_forms_outline_test.sh" "${CMAKE_CURRENT_LIST_DIR}/check_forms_outline.sh")

# ---- steps 169–176 ----
target_sources(kestrel_selftest PRIVATE selftest/steps_utilities.h selftest/utility_step_tools.cpp
  selftest/utility_step_tools.h selftest/steps_doc_utilities.cpp selftest/steps_replace_links.cpp
  selftest/steps_personal_data.cpp selftest/personal_data_copies.cpp selftest/personal_data_copies.h)
# The utility, replace, scrolling and personal-data steps in the program's
# main window on five pages: passing, two pages alike refused, the run's
# files missing, no document.
kestrel_add_selftest_test(kestrel_selftest_steps_utilities_test XVFB SCREEN 1920x1200x24
  selftest/tests/steps_utilities_test.cpp selftest/tests/window_run.h document/tests/pdf_fixture.h)
# The wrapper's reading of their files, sound and broken ones.
kestrel_add_test(kestrel_check_utilities_test COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/tests/check_utilities_test.sh"
  "${CMAKE_CURRENT_LIST_DIR}/check_utilities.sh")
# The coloured-sample counter the grey check reads.
kestrel_add_selftest_test(kestrel_selftest_coloured_samples_test selftest/tests/coloured_samples_test.cpp)

# ---- steps 45–82 ----
# Stamps, saved signatures and seals, the window placement, the update
# banner and About's update status, on the program's main window.
target_sources(kestrel_selftest PRIVATE selftest/steps_stamps.cpp selftest/steps_stamps.h
  selftest/steps_signatures.cpp selftest/steps_signatures.h selftest/required_object.cpp
  selftest/required_object.h selftest/update_watch.cpp selftest/update_watch.h
  selftest/steps_update_banner.cpp selftest/steps_update_about.cpp selftest/steps_update_banner.h)
# Steps 45–82 in the program's main window: the whole chain on a blank
# page, and what the stamp steps report without a document.
kestrel_add_selftest_test(kestrel_selftest_steps_stamps_updates_test XVFB SCREEN 1920x1200x24
  selftest/tests/steps_stamps_updates_test.cpp selftest/tests/window_run.h document/tests/pdf_fixture.h)
# The wrapper's reading of the groups' sheets, shots and lines.
kestrel_add_test(kestrel_check_stamps_updates_test COMMAND bash
  "${CMAKE_CURRENT_LIST_DIR}/tests/check_stamps_updates_test.sh" "${CMAKE_CURRENT_LIST_DIR}/check_stamps_updates.sh")

# ---- steps 83–110 ----
target_sources(kestrel_selftest PRIVATE selftest/steps_full_screen.cpp selftest/steps_full_screen.h
  selftest/steps_rotation_capture.cpp selftest/steps_rotation_capture.h)
# The window-state steps in the program's main window: the whole chain, a window without
# its presentation mode, the clean-up after a run left it full screen.
qt_add_executable(kestrel_selftest_steps_full_screen_test selftest/tests/steps_full_screen_test.cpp
  selftest/tests/window_run.h)
# The turned page, the capture and paste, the print copy and the
# extracted page in the program's main window on two-page documents: the
# whole chain, a page without comments and no copy, no document.
qt_add_executable(kestrel_selftest_steps_rotation_capture_test selftest/tests/steps_rotation_capture_test.cpp
  selftest/tests/window_run.h document/tests/pdf_fixture.h)
# Both under a window manager: the maximised state is its, and Ctrl+V is a
# window shortcut, which needs the window active.
foreach(test kestrel_selftest_steps_full_screen_test kestrel_selftest_steps_rotation_capture_test)
  set_target_properties(${test} PROPERTIES AUTOMOC ON)
  target_link_libraries(${test} PRIVATE kestrel_selftest kestrel_tested Qt6::Test)
  kestrel_add_xvfb_test(${test} SCREEN 1920x1200x24 OPENBOX COMMAND $<TARGET_FILE:${test}>)
endforeach()
# The wrapper's look at the group's files, sound and broken ones.
kestrel_add_test(kestrel_check_window_steps_test COMMAND bash
  "${CMAKE_CURRENT_LIST_DIR}/tests/check_window_steps_test.sh" "${CMAKE_CURRENT_LIST_DIR}/check_window_steps.sh")

# ---- steps 177–198 ----
target_sources(kestrel_selftest PRIVATE selftest/steps_palette.cpp selftest/steps_palette.h
  selftest/steps_recognition.cpp selftest/steps_recognition.h selftest/steps_image_text.cpp
  selftest/steps_jobs.cpp selftest/steps_jobs.h
  selftest/steps_signing.cpp selftest/steps_signing.h selftest/steps_compare.cpp selftest/steps_compare.h)
# The palette steps in the program's main window on a document of eight
# pages: Enter and a click run the chosen command, a page jump, the
# ranking of initials and synonyms; a window without a palette fails.
kestrel_add_selftest_test(kestrel_selftest_steps_palette_test XVFB SCREEN 1920x1200x24
  selftest/tests/steps_palette_test.cpp selftest/tests/window_run.h document/tests/pdf_fixture.h)
# The signing steps on a two-page document, with a self-signed certificate
# beside it and without one.
kestrel_add_selftest_test(kestrel_selftest_steps_signing_test XVFB SCREEN 1920x1200x24
  selftest/tests/steps_signing_test.cpp selftest/tests/window_run.h document/tests/pdf_fixture.h
  signing/tests/signing_fixture.h)
# The comparison steps on six pages of three lines and on five.
kestrel_add_selftest_test(kestrel_selftest_steps_compare_test XVFB SCREEN 1920x1200x24
  selftest/tests/steps_compare_test.cpp selftest/tests/window_run.h document/tests/pdf_fixture.h)
# The picture text group whole in the program's main window: the drawn
# picture read, rewritten and exported with a text layer.
kestrel_add_selftest_test(kestrel_selftest_steps_recognition_test XVFB SCREEN 1920x1200x24
  selftest/tests/steps_recognition_test.cpp selftest/tests/window_run.h)
kestrel_add_test(kestrel_check_recognition_test COMMAND bash
  "${CMAKE_CURRENT_LIST_DIR}/tests/check_recognition_test.sh" "${CMAKE_CURRENT_LIST_DIR}/check_recognition.sh")
# The tool job steps on four heavy pages with two bookmarks, with the
# slide deck and without it.
kestrel_add_selftest_test(kestrel_selftest_steps_jobs_test XVFB SCREEN 1920x1200x24
  selftest/tests/steps_jobs_test.cpp selftest/tests/window_run.h document/tests/pdf_fixture.h)
kestrel_add_test(kestrel_check_jobs_test COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/tests/check_jobs_test.sh"
  "${CMAKE_CURRENT_LIST_DIR}/check_jobs.sh")
# The wrapper's reading of pdfsig's verdict on the signed file.
kestrel_add_test(kestrel_check_signing_test COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/tests/check_signing_test.sh"
  "${CMAKE_CURRENT_LIST_DIR}/check_signing.sh")

# ---- steps 210–251 ----
target_sources(kestrel_selftest PRIVATE selftest/steps_ai.h selftest/steps_side_by_side.cpp
  selftest/ai_step_tools.h selftest/ai_step_tools.cpp selftest/ai_step_verdicts.h selftest/ai_step_verdicts.cpp
  selftest/steps_ai_service.cpp selftest/steps_ai_panel.cpp selftest/steps_ai_actions.cpp)
# The blank tab and the side view in the program's main window: written,
# and a blank file that cannot be.
kestrel_add_selftest_test(kestrel_selftest_steps_ai_test XVFB SCREEN 1920x1200x24
  selftest/tests/steps_ai_test.cpp selftest/tests/window_run.h document/tests/pdf_fixture.h)
# The verdicts on personal numbers sent and on an action set read back.
kestrel_add_selftest_test(kestrel_selftest_ai_step_verdicts_test selftest/tests/ai_step_verdicts_test.cpp)
# The wrapper's reading of the blank document, the assistant's lines and
# the screenshots.
kestrel_add_test(kestrel_check_ai_steps_test COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/tests/check_ai_steps_test.sh"
  "${CMAKE_CURRENT_LIST_DIR}/check_ai_steps.sh")

# ---- steps 267–268 and 313–315 ----
# The close of a document whose search and export still run.
target_sources(kestrel_selftest PRIVATE selftest/steps_busy_close.cpp selftest/steps_busy_close.h)
# The steps in the program's main window: closed while busy, big.pdf
# missing or unreadable.
kestrel_add_selftest_test(kestrel_selftest_steps_busy_close_test XVFB selftest/tests/steps_busy_close_test.cpp
  selftest/tests/window_run.h document/tests/pdf_fixture.h)
# The wrapper's reading of their lines: quick, slow, without a time, the
# export left behind.
kestrel_add_test(kestrel_check_busy_close_test COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/tests/check_busy_close_test.sh"
  "${CMAKE_CURRENT_LIST_DIR}/check_busy_close.sh")

# The eraser's backgrounds and the measures of its results.
target_sources(kestrel_selftest PRIVATE selftest/erase_backgrounds.cpp selftest/erase_backgrounds.h
  selftest/steps_erase_bg.cpp selftest/steps_erase_bg.h)
# The scan's noise and specks as a separate reference computes them, the
# measures at their boundaries.
kestrel_add_selftest_test(kestrel_erase_backgrounds_test selftest/tests/erase_backgrounds_test.cpp)
# The group alone, on a document of its own, judged by run_scripted.sh.
kestrel_add_xvfb_test(kestrel_selftest_erase_bg SCREEN 1920x1200x24 OPENBOX
  COMMAND ${CMAKE_COMMAND} -E env KESTREL_TEST_ONLY=erase-bg bash "${CMAKE_CURRENT_LIST_DIR}/run_scripted.sh" selftest
  $<TARGET_FILE:Kestrel> "${CMAKE_BINARY_DIR}/scripted-inputs" "${CMAKE_CURRENT_BINARY_DIR}/scripted-runs/erase-bg")
set_tests_properties(kestrel_selftest_erase_bg PROPERTIES FIXTURES_REQUIRED kestrel_scripted_inputs PROCESSORS 2)
# The wrapper's reading of its pictures: clean, red left in a spot or beside
# it, a picture missing or too small.
kestrel_add_test(kestrel_check_erase_bg_test COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/tests/check_erase_bg_test.sh"
  "${CMAKE_CURRENT_LIST_DIR}/check_erase_bg.sh")

# ---- steps 108–110 ----
target_sources(kestrel_selftest PRIVATE selftest/steps_voice_pack.cpp selftest/steps_voice_pack.h)
# The voice pack installed from archives tar makes and the mock server serves,
# then refused for a spoiled digest, in the program's main window; the later
# steps alone, with no pack made before them.
kestrel_add_selftest_test(kestrel_selftest_steps_voice_pack_test XVFB selftest/tests/steps_voice_pack_test.cpp
  selftest/tests/window_run.h)

# ---- steps 252–266 ----
target_sources(kestrel_selftest PRIVATE selftest/steps_languages.cpp selftest/steps_languages.h)
# The language steps with the picture of the output folder there and missing.
kestrel_add_selftest_test(kestrel_selftest_steps_languages_test XVFB SCREEN 1920x1200x24
  selftest/tests/steps_languages_test.cpp selftest/tests/window_run.h document/tests/pdf_fixture.h)

# ---- steps 258–266 ----
target_sources(kestrel_selftest PRIVATE selftest/steps_image_text_preview.cpp selftest/steps_image_text_preview.h)
# The About and image-text steps on a drawn picture in the program's main
# window: the whole group, and without a current document.
kestrel_add_selftest_test(kestrel_selftest_steps_image_text_preview_test XVFB SCREEN 1920x1200x24
  selftest/tests/steps_image_text_preview_test.cpp selftest/tests/window_run.h)
# The wrapper's reading of the converted picture: one image, two, none,
# broken, missing, not converted.
kestrel_add_test(kestrel_check_image_text_test COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/tests/check_image_text_test.sh"
  "${CMAKE_CURRENT_LIST_DIR}/check_image_text.sh")

# ---- steps 269–289 ----
# The seal replaced on a signature line, on a document of its own.
target_sources(kestrel_selftest PRIVATE selftest/seal_spots.cpp selftest/seal_spots.h selftest/steps_stamp_swap.h
  selftest/stamp_swap_state.h selftest/steps_stamp_swap.cpp selftest/steps_stamp_swap_seal.cpp
  selftest/steps_stamp_swap_surroundings.cpp)
# The group in the program's main window: every check passing, and without
# its document every later step failing.
kestrel_add_selftest_test(kestrel_selftest_steps_stamp_swap_test XVFB SCREEN 1920x1200x24
  selftest/tests/steps_stamp_swap_test.cpp selftest/tests/window_run.h)
# The group alone, judged by run_scripted.sh with its files.
kestrel_add_xvfb_test(kestrel_selftest_stamp_swap SCREEN 1920x1200x24 OPENBOX
  COMMAND ${CMAKE_COMMAND} -E env KESTREL_TEST_ONLY=stamp-swap bash "${CMAKE_CURRENT_LIST_DIR}/run_scripted.sh" selftest
  $<TARGET_FILE:Kestrel> "${CMAKE_BINARY_DIR}/scripted-inputs" "${CMAKE_CURRENT_BINARY_DIR}/scripted-runs/stamp-swap")
set_tests_properties(kestrel_selftest_stamp_swap PROPERTIES FIXTURES_REQUIRED kestrel_scripted_inputs PROCESSORS 2)
# The wrapper's reading of its files: sound ones and each broken one.
kestrel_add_test(kestrel_check_stamp_swap_test COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/tests/check_stamp_swap_test.sh"
  "${CMAKE_CURRENT_LIST_DIR}/check_stamp_swap.sh")

# ---- steps 290–312 ----
# Words styled from the properties panel while they are typed, reopened,
# dropped, emptied, a line and a text box restyled, and the saved copy.
target_sources(kestrel_selftest PRIVATE selftest/steps_text_style.cpp selftest/steps_text_style.h
  selftest/steps_text_restyle.cpp selftest/text_style_tools.cpp selftest/text_style_tools.h)
# The group in the program's main window: whole, over an earlier copy of
# its file, and without a document. Under a window manager: a box the page
# click leaves writes its words only while the window is active.
qt_add_executable(kestrel_selftest_steps_text_style_test selftest/tests/steps_text_style_test.cpp
  selftest/tests/window_run.h)
set_target_properties(kestrel_selftest_steps_text_style_test PROPERTIES AUTOMOC ON)
target_link_libraries(kestrel_selftest_steps_text_style_test PRIVATE kestrel_selftest kestrel_tested Qt6::Test)
kestrel_add_xvfb_test(kestrel_selftest_steps_text_style_test SCREEN 1920x1200x24 OPENBOX
  COMMAND $<TARGET_FILE:kestrel_selftest_steps_text_style_test>)
# The group alone, on a document of its own, judged by run_scripted.sh.
kestrel_add_xvfb_test(kestrel_selftest_text_style SCREEN 1920x1200x24 OPENBOX
  COMMAND ${CMAKE_COMMAND} -E env KESTREL_TEST_ONLY=text-style bash "${CMAKE_CURRENT_LIST_DIR}/run_scripted.sh" selftest
  $<TARGET_FILE:Kestrel> "${CMAKE_BINARY_DIR}/scripted-inputs" "${CMAKE_CURRENT_BINARY_DIR}/scripted-runs/text-style")
set_tests_properties(kestrel_selftest_text_style PROPERTIES FIXTURES_REQUIRED kestrel_scripted_inputs PROCESSORS 2)
# The wrapper's reading of the saved copy with pdftotext, mutool and qpdf.
kestrel_add_test(kestrel_check_text_style_test COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/tests/check_text_style_test.sh"
  "${CMAKE_CURRENT_LIST_DIR}/check_text_style.sh")

# ---- steps 316–352 ----
# Large text typed through the window: sizes and a font while typing, 200%
# zoom, text boxes, the editor's move handle and resize corner.
target_sources(kestrel_selftest PRIVATE selftest/steps_text_big.cpp selftest/steps_text_big.h
  selftest/steps_text_big_boxes.cpp selftest/text_big_step_tools.cpp selftest/text_big_step_tools.h)
# The steps in the program's main window: the whole group, its checks
# failing without the words or the boxes, and without a document. Under a
# window manager: the open box writes its words when the keys leave it only
# while the window is active.
qt_add_executable(kestrel_selftest_steps_text_big_test selftest/tests/steps_text_big_test.cpp
  selftest/tests/window_run.h)
set_target_properties(kestrel_selftest_steps_text_big_test PROPERTIES AUTOMOC ON)
target_link_libraries(kestrel_selftest_steps_text_big_test PRIVATE kestrel_selftest kestrel_tested Qt6::Test)
kestrel_add_xvfb_test(kestrel_selftest_steps_text_big_test SCREEN 1920x1200x24 OPENBOX
  COMMAND $<TARGET_FILE:kestrel_selftest_steps_text_big_test>)
# The group alone, on a document of its own, judged by run_scripted.sh.
kestrel_add_xvfb_test(kestrel_selftest_text_big SCREEN 1920x1200x24 OPENBOX
  COMMAND ${CMAKE_COMMAND} -E env KESTREL_TEST_ONLY=text-big bash "${CMAKE_CURRENT_LIST_DIR}/run_scripted.sh" selftest
  $<TARGET_FILE:Kestrel> "${CMAKE_BINARY_DIR}/scripted-inputs" "${CMAKE_CURRENT_BINARY_DIR}/scripted-runs/text-big")
set_tests_properties(kestrel_selftest_text_big PROPERTIES FIXTURES_REQUIRED kestrel_scripted_inputs PROCESSORS 2)
# The wrapper's reading of the group's lines, picture and saved copy.
kestrel_add_test(kestrel_check_text_big_test COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/tests/check_text_big_test.sh"
  "${CMAKE_CURRENT_LIST_DIR}/check_text_big.sh")

# ---- steps 100–107 ----
target_sources(kestrel_selftest PRIVATE selftest/steps_read_aloud.cpp selftest/steps_read_aloud.h
  selftest/steps_ai_voice.cpp selftest/steps_ai_voice.h)
# The read-aloud steps in the program's main window on two-page documents
# the program writes: the whole chain, sentences lacking what the checks look
# for, no document, an empty model folder for the natural voice.
kestrel_add_selftest_test(kestrel_selftest_steps_read_aloud_test XVFB SCREEN 1920x1200x24
  selftest/tests/steps_read_aloud_test.cpp selftest/tests/window_run.h document/tests/pdf_fixture.h)
# The wrapper's look at the group's screenshot and the natural voice's skip.
kestrel_add_test(kestrel_check_read_aloud_test COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/tests/check_read_aloud_test.sh"
  "${CMAKE_CURRENT_LIST_DIR}/check_read_aloud.sh")

# ---- the timing run (--perftest) ----
target_sources(kestrel_selftest PRIVATE selftest/perf_run.cpp selftest/perf_run.h selftest/perf_run_stages.h
  selftest/perf_run_close.cpp selftest/perf_batches.cpp selftest/perf_batches.h)
# Its thumbnail batches and pool jobs: ended, past their bound, empty, on a
# closed document.
kestrel_add_selftest_test(kestrel_selftest_perf_batches_test selftest/tests/perf_batches_test.cpp)
# `Kestrel --perftest` itself: three pages to "DONE", a missing document,
# a refused folder.
qt_add_executable(kestrel_selftest_perf_run_test selftest/tests/perf_run_test.cpp selftest/tests/program_run.h
  document/tests/pdf_fixture.h)
set_target_properties(kestrel_selftest_perf_run_test PROPERTIES AUTOMOC ON)
target_link_libraries(kestrel_selftest_perf_run_test PRIVATE kestrel_tested Qt6::Test)
add_dependencies(kestrel_selftest_perf_run_test Kestrel)
kestrel_add_xvfb_test(kestrel_selftest_perf_run_test SCREEN 1920x1200x24 OPENBOX
  COMMAND $<TARGET_FILE:kestrel_selftest_perf_run_test>)
# The wrapper's reading of what a run did: sound, each line or file wrong.
kestrel_add_test(kestrel_check_perf_test COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/tests/check_perf_test.sh"
  "${CMAKE_CURRENT_LIST_DIR}/check_perf.sh")

# ---- the showcase tour ----
# Sample documents worked on through the window, every scene checked before
# its screenshot and every screenshot checked against the one before.
target_sources(kestrel_selftest PRIVATE selftest/showcase.h selftest/showcase_start.cpp selftest/showcase_tour.h
  selftest/showcase_tour.cpp selftest/showcase_shots.h selftest/showcase_shots.cpp selftest/showcase_checks.cpp
  selftest/showcase_contract.cpp selftest/showcase_dialogs.cpp selftest/showcase_stamp.cpp selftest/showcase_sheets.cpp
  selftest/showcase_outline.cpp selftest/showcase_records.h selftest/showcase_records.cpp)
# The shot check as a table of pictures: a sound one, a repeat, one colour,
# a wrong size.
kestrel_add_selftest_test(kestrel_showcase_shots_test selftest/tests/showcase_shots_test.cpp)
# The start without a window: the sample folder inside the output folder,
# a link never followed, a refused folder.
kestrel_add_selftest_test(kestrel_showcase_start_test selftest/tests/showcase_start_test.cpp)
# The wrapper's reading of the tour's files: a sound set and each broken one.
kestrel_add_test(kestrel_check_showcase_test COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/tests/check_showcase_test.sh"
  "${CMAKE_CURRENT_LIST_DIR}/check_showcase.sh")
# Steps of the tour in the program's main window: without documents each
# scene failing "(no document)" to the summary; the contract's scenes passing.
kestrel_add_selftest_test(kestrel_showcase_steps_test XVFB SCREEN 1920x1200x24 selftest/tests/showcase_steps_test.cpp
  selftest/tests/window_run.h)
# The planted recovery records on the real controller: scanned, private,
# discarded; none from a source that cannot be read.
kestrel_add_selftest_test(kestrel_showcase_records_test selftest/tests/showcase_records_test.cpp
  document/tests/pdf_fixture.h)

# ---- fixtures ----
# The scripted runs' inputs (fixtures/make_fixtures.py): made into the build
# tree once and reused while the scripts and the corpus stay as they are;
# the runs that read them require kestrel_scripted_inputs.
set(KESTREL_SCRIPTED_INPUTS "${CMAKE_BINARY_DIR}/scripted-inputs")
kestrel_add_test(kestrel_scripted_fixtures COMMAND python3 "${CMAKE_CURRENT_LIST_DIR}/fixtures/check_fixtures.py"
  "${KESTREL_SCRIPTED_INPUTS}" "${KX_SHARED_DIR}/corpus")
set_tests_properties(kestrel_scripted_fixtures PROPERTIES FIXTURES_SETUP kestrel_scripted_inputs)

# ---- the scripted runs in CI ----
kestrel_add_test(kestrel_run_scripted_test COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/tests/run_scripted_test.sh"
  "${CMAKE_CURRENT_LIST_DIR}/run_scripted.sh")
# The program's own runs on the fixtures, judged by run_scripted.sh, on a
# display of their own with a window manager and the scene graph the program
# picks there.
kestrel_add_xvfb_test(kestrel_selftest SCREEN 1920x1200x24 OPENBOX
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/run_scripted.sh" selftest $<TARGET_FILE:Kestrel>
  "${KESTREL_SCRIPTED_INPUTS}" "${CMAKE_CURRENT_BINARY_DIR}/scripted-runs/selftest")
kestrel_add_xvfb_test(kestrel_uiaudit SCREEN 1920x1200x24 OPENBOX
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/run_scripted.sh" uiaudit $<TARGET_FILE:Kestrel>
  "${KESTREL_SCRIPTED_INPUTS}" "${CMAKE_CURRENT_BINARY_DIR}/scripted-runs/uiaudit")
set_tests_properties(kestrel_selftest kestrel_uiaudit PROPERTIES FIXTURES_REQUIRED kestrel_scripted_inputs
  PROCESSORS 2)
# Their limits are half again their budgets on two cores (the self-test
# 10 min once every group is in, the audit 3 min), set after the folder's
# budget pass, which gives every test its limit from the measured table.
cmake_language(DEFER CALL set_tests_properties kestrel_selftest PROPERTIES TIMEOUT 900)
cmake_language(DEFER CALL set_tests_properties kestrel_uiaudit PROPERTIES TIMEOUT 270)

# ---- the stress run (stress_*.cpp, heap_in_use.*) ----
target_sources(kestrel_selftest PRIVATE selftest/local_loop.cpp selftest/local_loop.h
  selftest/heap_in_use.cpp selftest/heap_in_use.h
  selftest/stress_step_order.cpp selftest/stress_step_order.h selftest/stress_run.cpp selftest/stress_run.h
  selftest/stress_steps_memory.cpp selftest/stress_steps_editing.cpp selftest/stress_steps_files.cpp
  selftest/stress_steps_safety.cpp)
# The frame: the step choice, the heap figure, the annotation count beside
# qpdf's on the fixtures, the sequencer's report, the corpus step.
kestrel_add_selftest_test(kestrel_stress_frame_test selftest/tests/stress_frame_test.cpp)
target_compile_definitions(kestrel_stress_frame_test PRIVATE KESTREL_SCRIPTED_INPUTS_DIR="${KESTREL_SCRIPTED_INPUTS}"
  KESTREL_QPDF_ANNOT_COUNT="${CMAKE_CURRENT_LIST_DIR}/qpdf_annot_count.py")
set_tests_properties(kestrel_stress_frame_test PROPERTIES FIXTURES_REQUIRED kestrel_scripted_inputs)
# The run itself on the fixtures, every step but the large files' (which
# the full run in bench/app takes), judged by run_scripted.sh.
kestrel_add_xvfb_test(kestrel_stresstest SCREEN 1920x1200x24 OPENBOX
  COMMAND ${CMAKE_COMMAND} -E env KESTREL_STRESS_STEPS=1,2,3,4,5,6,7,9,10
  bash "${CMAKE_CURRENT_LIST_DIR}/run_scripted.sh" stresstest $<TARGET_FILE:Kestrel>
  "${KESTREL_SCRIPTED_INPUTS}" "${CMAKE_CURRENT_BINARY_DIR}/scripted-runs/stresstest")
set_tests_properties(kestrel_stresstest PROPERTIES FIXTURES_REQUIRED kestrel_scripted_inputs PROCESSORS 2)
# The wrapper's checks of the run's files, on good and broken ones.
kestrel_add_test(kestrel_check_stress_test COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/tests/check_stress_test.sh"
  "${CMAKE_CURRENT_LIST_DIR}/check_stress.sh")
# Half again its budget on two cores (8 min).
cmake_language(DEFER CALL set_tests_properties kestrel_stresstest PROPERTIES TIMEOUT 720)

# ---- the timing run in CI ----
# On perf.pdf, judged by run_scripted.sh and check_perf.sh (what it did,
# never its figures); the limit is half again its budget of 4 min on two
# cores.
kestrel_add_xvfb_test(kestrel_perftest SCREEN 1920x1200x24 OPENBOX
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/run_scripted.sh" perftest $<TARGET_FILE:Kestrel>
  "${KESTREL_SCRIPTED_INPUTS}" "${CMAKE_CURRENT_BINARY_DIR}/scripted-runs/perftest")
set_tests_properties(kestrel_perftest PROPERTIES FIXTURES_REQUIRED kestrel_scripted_inputs PROCESSORS 2)
cmake_language(DEFER CALL set_tests_properties kestrel_perftest PROPERTIES TIMEOUT 360)

# ---- the showcase tour in CI ----
# The whole tour on a display of its own with a window manager, judged by
# run_scripted.sh and check_showcase.sh: about 3 min on two cores.
kestrel_add_xvfb_test(kestrel_showcase SCREEN 1920x1200x24 OPENBOX
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/run_scripted.sh" showcase $<TARGET_FILE:Kestrel>
  "${KESTREL_SCRIPTED_INPUTS}" "${CMAKE_CURRENT_BINARY_DIR}/scripted-runs/showcase")
set_tests_properties(kestrel_showcase PROPERTIES FIXTURES_REQUIRED kestrel_scripted_inputs PROCESSORS 2)
cmake_language(DEFER CALL set_tests_properties kestrel_showcase PROPERTIES TIMEOUT 360)
