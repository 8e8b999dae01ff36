# The QML module Kestrel 1.0: a static library holding the back-end types,
# every QML file (compiled by qmlcachegen) and the resources, under the
# resource paths the program loads (qrc:/qt/qml/Kestrel/qml/Main.qml,
# .../resources/icons/<name>.svg, .../resources/fonts/Pretendard-Regular.otf).
# Included from the top-level folder so that the module's paths are the
# repository's own (qml/, resources/).
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Qml Quick QuickControls2 Svg)
# The update checker's requests.
find_package(Qt6 6.4 REQUIRED COMPONENTS Network)
# Printing: the system print dialog and the printer.
find_package(Qt6 6.4 REQUIRED COMPONENTS PrintSupport)

set_source_files_properties(qml/Theme.qml qml/components/LazyParts.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)

qt_add_library(kestrel_qml STATIC)
set_target_properties(kestrel_qml PROPERTIES AUTOMOC ON)
# qmlcachegen's C++ declares each function's locals in an order that follows
# its objects' addresses, different in every checkout's folder; run through
# cmake/qmlcachegen_ordered.py, the code is the same in every clone and the
# compiler cache serves a clean one.
get_target_property(kestrel_qmlcachegen Qt6::qmlcachegen LOCATION)
set(kestrel_qmlcachegen_ordered "${CMAKE_BINARY_DIR}/qmlcachegen-ordered")
file(CONFIGURE OUTPUT "${kestrel_qmlcachegen_ordered}" @ONLY CONTENT
  "#!/bin/sh\nexec python3 '${CMAKE_SOURCE_DIR}/cmake/qmlcachegen_ordered.py' '${kestrel_qmlcachegen}' \"$@\"\n")
file(CHMOD "${kestrel_qmlcachegen_ordered}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
set_target_properties(kestrel_qml PROPERTIES QT_QMLCACHEGEN_EXECUTABLE "${kestrel_qmlcachegen_ordered}")
qt_add_qml_module(kestrel_qml
  URI Kestrel
  VERSION 1.0
  RESOURCE_PREFIX /qt/qml
  OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/qml/Kestrel"
  PLUGIN_TARGET kestrel_qmlplugin
  CLASS_NAME KestrelPlugin
  # C++ items derive from QQuickItem, whose type information qmllint needs
  DEPENDENCIES QtQuick
  QML_FILES
    qml/Main.qml
    qml/Theme.qml
    # What the main window places; these files carry only what it uses so far
    qml/page/DocumentPage.qml
    # The bar over selected text, the page's right-click menu and the box
    # words are typed in
    qml/page/SelectionBar.qml
    qml/page/PageContextMenu.qml
    qml/page/InlineTextEditor.qml
    # The bar beside a selected annotation
    qml/page/AnnotationBar.qml
    # The page grid of "pages" mode
    qml/page/PageOrganizer.qml
    # The outlines of a form dialog's fields and the list of a choice field
    qml/page/FormOverlay.qml
    qml/page/FormChoiceMenu.qml
    # The bar offering what goes into a spot just erased
    qml/page/EraseFollowUp.qml
    qml/page/PageBanners.qml
    qml/page/PictureBanner.qml
    # The context toolbar: its frame, the pieces every row is built from, the
    # stamp maker and one row per task mode; the properties panel beside it
    qml/toolbar/ContextToolbar.qml
    qml/toolbar/Sep.qml
    qml/toolbar/Tool.qml
    qml/toolbar/Hint.qml
    qml/toolbar/ToolRow.qml
    qml/toolbar/StampMaker.qml
    qml/toolbar/ViewRow.qml
    qml/toolbar/CommentRow.qml
    qml/toolbar/EditRow.qml
    qml/toolbar/PagesRow.qml
    qml/toolbar/FormsRow.qml
    qml/toolbar/SignRow.qml
    qml/toolbar/ProtectRow.qml
    qml/toolbar/ConvertRow.qml
    qml/toolbar/MoreToolsRow.qml
    qml/toolbar/PropertiesPanel.qml
    qml/toolbar/PanelHeader.qml
    qml/toolbar/PanelRotationSection.qml
    qml/toolbar/PanelColorSection.qml
    qml/toolbar/PanelFillSection.qml
    qml/toolbar/PanelThicknessSection.qml
    qml/toolbar/PanelOpacitySection.qml
    qml/toolbar/PanelTextSizeSection.qml
    qml/toolbar/PanelTextBoxSection.qml
    qml/toolbar/PanelCloudSwitch.qml
    qml/toolbar/PanelMeasureSection.qml
    qml/toolbar/PanelContentsSection.qml
    qml/toolbar/PanelActions.qml
    qml/toolbar/PanelHint.qml
    qml/toolbar/PanelSlider.qml
    qml/panels/SidePanel.qml
    # The side panels the rail opens
    qml/panels/ThumbnailPanel.qml
    qml/panels/OutlinePanel.qml
    qml/panels/FavoritesPanel.qml
    # The comment panel, its cards and their reply threads
    qml/panels/AnnotationPanel.qml
    qml/panels/CommentCard.qml
    qml/panels/ReplyRow.qml
    # The search and compare panels of the side panel
    qml/panels/SearchPanel.qml
    qml/panels/ComparePanel.qml
    qml/panels/AttachmentPanel.qml
    qml/panels/LayersPanel.qml
    qml/panels/SignaturePanel.qml
    # The assistant's panel: its header, messages, proposed changes and consent
    qml/panels/AiPanel.qml
    qml/panels/AiPanelHeader.qml
    qml/panels/AiMessageRow.qml
    qml/panels/AiActionCard.qml
    qml/panels/AiConsentDialog.qml
    # The window chrome: title bar with its tabs, mode bar, toast, update
    # card, status bar, command palette
    qml/chrome/TitleBar.qml
    qml/chrome/ModeBar.qml
    qml/chrome/Toast.qml
    qml/chrome/UpdateBanner.qml
    qml/chrome/ReadingBar.qml
    qml/chrome/CommandPalette.qml
    qml/chrome/StatusBar.qml
    qml/components/SoftShadow.qml
    qml/components/PlainLabel.qml
    # Dialog frame, buttons, tool tip, divider, section label, menu
    qml/components/AppDialog.qml
    qml/components/DialogParts.qml
    qml/components/AppMenu.qml
    qml/components/AppMenuItem.qml
    qml/components/AppMenuSeparator.qml
    qml/components/MenuEntries.qml
    qml/components/SidewaysWheel.qml
    qml/components/AppToolTip.qml
    qml/components/ButtonContentRow.qml
    qml/components/ButtonToolTip.qml
    qml/components/LazyParts.qml
    qml/components/Divider.qml
    qml/components/IconButton.qml
    qml/components/PrimaryButton.qml
    qml/components/SecondaryButton.qml
    qml/components/SectionLabel.qml
    qml/components/ToolButton2.qml
    # Colour, text, switch, number and list controls
    qml/components/AppComboBox.qml
    qml/components/AppSlider.qml
    qml/components/AppSpinBox.qml
    qml/components/AppSwitch.qml
    qml/components/AppTextField.qml
    qml/components/ColorPickerPopup.qml
    qml/components/ColorSwatchRow.qml
    # The window's password, close-confirmation, input and error dialogs
    qml/dialogs/PasswordDialog.qml
    qml/dialogs/ConfirmCloseDialog.qml
    qml/dialogs/InputDialog.qml
    # The form dialogs: a field's properties, the tab order, detected fields
    qml/dialogs/FieldPropertiesDialog.qml
    qml/dialogs/TabOrderDialog.qml
    qml/dialogs/FormDetectDialog.qml
    # The offer of the natural voice and its download
    qml/dialogs/VoiceDialog.qml
    # Personal data found and marked, and the clean copy
    qml/dialogs/PrivacyDialog.qml
    qml/dialogs/CleanupDialogs.qml
    # The whole document read for damage, and its rewritten copy
    qml/dialogs/RecoveryDialog.qml
    qml/dialogs/RepairDialog.qml
    qml/dialogs/ErrorDialog.qml
    qml/dialogs/SaveProgressDialog.qml
    qml/dialogs/ProgressDialog.qml
    # Text recognised in a page area, to correct and copy
    qml/dialogs/OcrResultDialog.qml
    # Words in a picture retyped, with their preview on the page and their style
    qml/dialogs/ImageTextDialog.qml
    qml/dialogs/ImageTextOverlay.qml
    qml/dialogs/ImageTextStyle.qml
    qml/dialogs/QuestionDialog.qml
    # Settings, about and the key card, built after the first frame
    qml/dialogs/SettingsDialog.qml
    qml/dialogs/AboutDialog.qml
    qml/dialogs/ShortcutsDialog.qml
    # Find and replace throughout the document
    qml/dialogs/ReplaceDialog.qml
    # Copies saved compressed or protected, the document's properties, text
    # stamped on every page, page labels and the measuring scale
    qml/dialogs/DocumentDialog.qml
    qml/dialogs/SaveOptionsDialog.qml
    qml/dialogs/MetadataDialog.qml
    qml/dialogs/WatermarkDialog.qml
    qml/dialogs/PageNumberDialog.qml
    qml/dialogs/PageLabelsDialog.qml
    qml/dialogs/HeaderFooterDialog.qml
    qml/dialogs/MeasureScaleDialog.qml
    qml/dialogs/AiSettingsDialog.qml
    # Signature and seal pictures, certificate signatures, a seal on every page
    qml/dialogs/SignatureDialog.qml
    qml/dialogs/DigitalSignDialog.qml
    qml/dialogs/SealAllDialog.qml
    # The main window's file choosers, document commands and command table
    qml/window/FileChoosers.qml
    qml/window/FileChooser.qml
    qml/dialogs/FileChooserDialog.qml
    qml/dialogs/FileChooserRow.qml
    qml/window/DocumentCommands.qml
    qml/window/ReadAloudHost.qml
    qml/window/CommandTable.qml
    # Side-by-side reading, dropped files, auto-scroll, presentation, keys
    qml/window/AutoScrollPill.qml
    qml/window/DropHint.qml
    qml/window/PresentationMode.qml
    qml/window/SidePane.qml
    qml/window/SplitHandle.qml
    qml/window/WindowShortcuts.qml
    # The start page and its quick-action card
    qml/StartPage.qml
    qml/components/QuickActionCard.qml
  SOURCES
    app/shell/app_controller.cpp app/shell/app_controller.h
    app/shell/app_singleton.h app/base/program_object.h
    app/components/soft_shadow_images.cpp app/components/soft_shadow_images.h
    app/components/tinted_icons.cpp app/components/tinted_icons.h
    app/shell/update_checker.cpp app/shell/update_checker.h app/shell/updater_singleton.h
    app/shell/window_chrome.cpp app/shell/window_chrome_hit_test.cpp app/shell/window_chrome.h
    app/shell/window_placement.cpp app/shell/window_placement.h app/shell/chrome_singleton.h
    app/base/engine_handles.h app/document/file_identity.cpp app/document/file_identity.h
    app/document/pdf_document.cpp app/document/pdf_document.h app/document/pdf_document_edit.cpp
    app/document/edit_scope.h app/document/edit_scope.cpp
    app/document/save_settings.h app/document/text_records.h
    app/document/pdf_document_metadata.cpp app/document/pdf_document_open.cpp
    # Page labels: each page's label, the page a typed label names, the ranges
    # read and replaced
    app/document/document_page_labels.h app/document/document_page_labels.cpp
    app/document/page_label_numbers.cpp app/document/page_label_numbers.h
    # Pictures and picture archives opened or inserted as pages
    app/document/image_pages.cpp app/document/image_pages.h
    # The bookmarks family: the outline read, changed as rows and written
    # back, and bookmarks made from the headings of the text
    app/bookmarks/document_bookmarks.cpp app/bookmarks/document_bookmarks.h app/bookmarks/bookmarks_edits.cpp
    app/bookmarks/bookmarks_headings.cpp app/bookmarks/bookmark_rows.h
    # Saving, Save As and making a picture document a PDF file
    app/document/pdf_document_save.cpp app/document/save_settings.cpp app/shell/app_controller_save.cpp
    app/document/document_leases.cpp app/document/document_leases.h
    # Open documents and tabs
    app/shell/app_controller_documents.cpp app/shell/app_controller_pictures.cpp app/shell/documents_model.cpp app/shell/documents_model.h
    app/base/release_memory.cpp app/base/release_memory.h
    # Office documents to PDF, and document comparison
    app/shell/app_controller_office.cpp
    app/shell/app_controller_compare.cpp app/shell/document_compare.cpp app/shell/document_compare.h
    # Outlined text item
    app/view/stroked_text.cpp app/view/stroked_text.h
    app/view/stroked_text_outline.cpp app/view/stroked_text_outline.h
    # Rewritten picture text: the families and weights of its font keys, and
    # its softened words drawn as the page will show them
    app/fonts/image_text_weight.cpp app/fonts/image_text_weight.h
    app/view/image_text_fonts.cpp app/view/image_text_fonts.h
    app/view/blurred_text.cpp app/view/blurred_text.h
    # Page rendering, the render queue and the thumbnail provider
    app/document/pdf_document_render.cpp app/document/dark_page_pixels.cpp app/document/dark_page_pixels.h
    app/document/pdf_document_color_at.cpp
    app/view/tile_key.h app/view/render_job.cpp app/view/render_job.h
    app/view/render_queue.cpp app/view/render_queue.h
    app/view/thumbnail_provider.cpp app/view/thumbnail_provider.h
    app/base/lower_thread_priority.cpp app/base/lower_thread_priority.h
    # Recent files, favourites, the session and reading positions
    app/models/recent_files_model.cpp app/models/recent_files_model.h
    app/models/recent_file_pictures.cpp app/models/recent_file_pictures.h
    app/shell/app_controller_favorites.cpp app/shell/session_paths.cpp app/shell/session_paths.h
    # The page view: layout, zoom, scrolling, history, keys and pointer
    # input, the text selection; its tiles and drawing
    app/view/pdf_view.h app/view/pdf_view.cpp app/view/pdf_view_layout.cpp
    app/view/pdf_view_zoom.cpp app/view/pdf_view_navigation.cpp app/view/pdf_view_keys.cpp
    app/view/pdf_view_tiles.cpp app/view/pdf_view_paint.cpp app/view/pdf_view_pointer.cpp
    # Tools, the selected annotation and its handles, text markups
    app/view/pdf_view_tools.cpp app/view/pdf_view_annot_select.cpp
    app/view/pdf_view_annot_handles.cpp app/view/pdf_view_markup.cpp
    # Drawing tools, the text input box, image placement and the ink overlay
    app/view/ink_overlay.cpp app/view/ink_overlay.h app/view/pdf_view_ink.cpp app/view/pdf_view_area_tools.cpp
    app/view/pdf_view_text_input.cpp app/view/pdf_view_place_image.cpp app/view/pdf_view_measure.cpp app/view/measure_geometry.h
    app/view/pdf_view_selection.cpp app/view/pdf_view_links.cpp app/view/pdf_view_forms.cpp
    app/view/pdf_view_field_keys.cpp
    app/view/pdf_view_image_edits.cpp
    # Tile requests and drawing of the page view
    app/view/tile_geometry.h app/view/texture_housekeeping.h app/view/texture_cleanup.cpp app/view/texture_cleanup.h
    app/view/frame_nodes.cpp app/view/frame_nodes.h
    # The window's auto-scroll step and the key sequences of its shortcuts
    app/window/auto_scroll.cpp app/window/auto_scroll.h
    app/window/key_bindings.cpp app/window/key_bindings.h
    # The command palette's ranking
    app/window/command_search.cpp app/window/command_search.h
    # The command palette's rows as its list shows them
    app/window/palette_rows_model.cpp app/window/palette_rows_model.h
    # The widths of the title bar's tabs
    app/window/tab_widths.cpp app/window/tab_widths.h
    # First-page thumbnails of the recent files
    app/models/first_page_thumbnail.cpp app/models/first_page_thumbnail.h
    # The program's root objects in their shutdown order
    app/shell/program_shell.cpp app/shell/program_shell.h
    # The QML engine's network managers, which fetch from no network
    app/shell/qml_network_guard.cpp app/shell/qml_network_guard.h
    app/shell/steady_animation_driver.cpp app/shell/steady_animation_driver.h
    app/shell/frame_pacer.cpp app/shell/frame_pacer.h
    app/shell/script_collector.cpp app/shell/script_collector.h
    # Asynchronous objects built one slice per frame
    app/shell/frame_incubation.cpp app/shell/frame_incubation.h
    # Page boxes of long documents read after the open
    app/document/pdf_document_layout_fill.cpp
    # Text pages and what is read from them
    app/document/text_page.h app/document/char_line.cpp app/document/char_line.h
    app/document/document_text_pages.h app/document/document_text_pages.cpp app/document/document_text_queries.cpp
    # A page's links as the engine reads them, and the links family, which
    # keeps them per page stamp and reads them ahead for the page view
    app/document/page_links.cpp app/document/page_links.h
    app/links/document_links.cpp app/links/document_links.h
    # The forms family: form filling, fields and their properties
    app/forms/document_forms.cpp app/forms/document_forms.h app/forms/forms_fill.cpp app/forms/forms_fields.cpp
    app/forms/forms_detect.cpp app/forms/field_geometry.h app/forms/forms_field_props.cpp
    # The assistant's proposed changes: the block in its answer, and the
    # actions and written pages done as edits
    app/ai/action_block.cpp app/ai/action_block.h
    # Redaction, erasing, region copies, personal data and clean copies
    app/document/redaction_flags.h app/document/grain_noise.h app/document/in_strips.h
    app/document/pixel_medians.h app/document/erase_patch.h
    # Page rectangles filled with their rebuilt paper or a picture, and the
    # blur of blurred words, for the erase tool and the image-text edits
    app/document/page_fills.cpp app/document/page_fills.h app/document/image_blur.cpp app/document/image_blur.h
    # The redaction family: marks burnt in, erasing, region copy and the erase fills
    app/redaction/document_redaction.cpp app/redaction/document_redaction.h app/redaction/redaction_erase.cpp
    app/redaction/redaction_erase_fill.cpp
    app/document/sensitive_patterns.cpp app/document/sensitive_patterns.h
    app/document/document_pool_job.cpp app/document/document_pool_job.h
    # The redaction family's personal data, found and marked with its pool
    # job, and its copy without hidden information
    app/redaction/personal_data.cpp app/redaction/sensitive_scan.cpp app/redaction/sensitive_scan.h
    app/redaction/clean_copy.cpp
    # The attachments family: files attached, listed and saved, and the saver job
    app/attachments/document_attachments.cpp app/attachments/document_attachments.h
    app/attachments/attachment_saver.cpp app/attachments/attachment_saver.h
    # The layers family: the optional-content rows and their switch
    app/layers/document_layers.cpp app/layers/document_layers.h
    # The stamps family: page numbers, watermarks, seals on every page,
    # header and footer, grayscale
    app/stamps/document_stamps.cpp app/stamps/document_stamps.h app/stamps/stamps_numbers_watermark.cpp
    app/stamps/stamps_seal_all.cpp app/stamps/stamps_header_footer.cpp app/stamps/stamps_grayscale.cpp
    # Page tools: their pool job, which runs the tools the families offer the
    # document (the stamps, the comment list, the copies on new sheets and
    # the headings of automatic bookmarks)
    app/document/reading_orders.h app/document/reading_orders.cpp
    app/document/page_tool_job.cpp app/document/page_tool_job.h app/document/page_tools.h
    # Text recognition of page regions and the system's recogniser
    app/document/document_text_ocr.cpp app/document/ocr_lines.cpp app/document/ocr_lines.h
    app/document/win_ocr.cpp app/document/win_ocr.h
    # The recognition family: the text of a region, page kinds, and scans
    # drawn, straightened, cleaned and stored as page images
    app/recognition/document_recognition.cpp app/recognition/document_recognition.h
    app/recognition/recognition_page_kinds.cpp
    app/recognition/recognition_scans.cpp app/recognition/scan_cleaning.cpp app/recognition/scan_cleaning.h
    # The image-text family: the words of a picture region and how they
    # look, written anew, and the edits' records, lookup and removal
    app/imagetext/document_image_text.cpp app/imagetext/document_image_text.h
    app/imagetext/image_text_analysis.cpp app/imagetext/image_text_measure.cpp app/imagetext/image_text_measure.h
    app/imagetext/image_text_face_strokes.cpp app/imagetext/image_text_face_strokes.h
    app/imagetext/image_text_edits.cpp app/imagetext/image_edit_records.cpp app/imagetext/image_edit_records.h
    app/imagetext/image_text_replace.cpp app/imagetext/image_text_style.cpp app/imagetext/image_text_style.h
    # The long jobs of App.tools: the frame, then one file per job
    app/tools/pdf_tools.cpp app/tools/pdf_tools.h
    app/tools/pdf_tools_merge.cpp
    app/tools/pdf_tools_split.cpp
    app/tools/pdf_tools_extract.cpp
    app/tools/pdf_tools_document_check.cpp
    app/tools/pdf_tools_batch.cpp
    app/tools/pdf_tools_scans.cpp
    app/tools/pdf_tools_recognize.cpp
    # Exports of the open document, the searchable scan copy and the print copy
    app/tools/pdf_tools_export.cpp app/tools/pdf_tools_office_export.cpp
    app/tools/searchable_pdf.cpp app/tools/searchable_pdf.h
    # The export writers: escaping and zip packages shared by the Office,
    # OpenDocument and HTML files
    app/writers/xml_text.cpp app/writers/xml_text.h
    app/writers/office_zip.cpp app/writers/office_zip.h
    # The Office packages: a workbook of named tables, a deck of page pictures
    app/writers/office_parts.h
    app/writers/xlsx_writer.cpp app/writers/xlsx_writer.h
    app/writers/pptx_writer.cpp app/writers/pptx_writer.h
    # The exports family: the comment list, the tables as a workbook (the
    # sheets and their rows) and the print copy with text as outlines
    app/export/document_exports.cpp app/export/document_exports.h
    app/export/comment_export.cpp app/export/table_export.cpp app/export/outlined_copy.cpp
    app/export/table_sheets.cpp app/export/table_sheets.h
    # The HTML pages and the OpenDocument text the document export writes
    app/export/html_writer.cpp app/export/html_writer.h app/export/odt_writer.cpp app/export/odt_writer.h
    app/export/page_items.cpp app/export/page_items.h
    # Length, area and perimeter measurements (the annotations family)
    app/annotations/annots_measure.cpp
    # The signing family: signing with a certificate and the signatures' verdicts
    app/signatures/document_signing.cpp app/signatures/document_signing.h app/signatures/sign_document.cpp
    app/signatures/signature_verifier.cpp app/signatures/signature_verifier.h
    app/signatures/signature_summary.cpp app/signatures/signature_summary.h
    app/signatures/signature_appearance.cpp app/signatures/signature_appearance.h
    app/document/image_source.cpp app/document/image_source.h
    app/annotations/annots_rich_free_text.cpp
    # The text family: lines retyped, paragraphs rewritten and the tools
    # over the whole text, with their pool job
    app/textedit/document_text.cpp app/textedit/document_text.h app/textedit/text_lines.cpp
    app/textedit/text_paragraphs.cpp app/textedit/text_tools.cpp app/textedit/text_tool_job.cpp
    app/textedit/text_tool_job.h app/document/glyph_redaction.h
    app/document/page_sentences.cpp app/document/page_sentences.h app/document/document_text_sentences.cpp
    # Search in one document and in several
    app/models/search_model.cpp app/models/search_model.h app/models/search_model_worker.cpp
    # The outline (bookmarks) as rows
    app/bookmarks/outline_model.cpp app/bookmarks/outline_model.h
    # The document as the program holds it: the core with its families and
    # lists, the assistant's actions done as edits, and search over several
    # documents
    app/editor/editor_document.cpp app/editor/editor_document.h
    app/editor/document_assistant.cpp app/editor/document_assistant.h
    app/editor/multi_search_model.cpp app/editor/multi_search_model.h
    # The window's modal requests, shown one at a time in the order asked
    app/components/dialog_queue.cpp app/components/dialog_queue.h
    # The pad a signature is drawn on
    app/components/signature_pad.cpp app/components/signature_pad.h
    # Fonts and new text: font keys over the installed fonts, glyph layout,
    # embedding, the content writer and the glyph fonts of edited text
    app/fonts/font_handles.cpp app/fonts/font_handles.h
    app/fonts/installed_font_files.cpp app/fonts/installed_font_files.h
    app/fonts/font_family_for_key.cpp app/fonts/font_family_for_key.h
    app/fonts/fallback_chain.cpp app/fonts/fallback_chain.h
    app/fonts/glyph_layout.cpp app/fonts/glyph_layout.h
    app/fonts/font_embedding.cpp app/fonts/font_embedding.h
    app/document/glyph_font.cpp app/document/glyph_font.h
    app/base/content_operators.cpp app/base/content_operators.h
    app/document/document_fonts.h app/document/document_fonts.cpp app/document/document_fonts_write_text.cpp
    app/document/document_fonts_glyph_font.cpp app/document/document_fonts_subset.cpp
    # The pages family: page edits, files put in, pages written out and
    # copies laid on new sheets
    app/pages/document_pages.cpp app/pages/document_pages.h app/pages/page_edits.cpp app/pages/page_insert.cpp
    app/pages/sheet_copies.cpp app/pages/imposition.cpp app/pages/imposition.h
    # The annotation helpers every layer shares: a page's ids, comment types, the author
    app/document/annotations.h app/document/annotations.cpp
    # The annotations family: queries, edits, creation, appearances, text-box
    # styles, review information, replies and review states (its measurements
    # and styled text boxes are listed above)
    app/annotations/document_annotations.cpp app/annotations/document_annotations.h
    app/annotations/annotation_helpers.h app/annotations/annots_queries.cpp app/annotations/annots_edit.cpp
    app/annotations/annots_appearance.cpp app/annotations/annots_create.cpp
    app/annotations/free_text_style.h app/annotations/annots_free_text_style.cpp
    app/annotations/annots_review.cpp app/annotations/annots_replies.cpp
    # The comment list
    app/models/annotation_model.cpp app/models/annotation_model.h
    # Printing; seal, text stamp and cleared-photo pictures
    app/print/print_layout.cpp app/print/print_layout.h app/print/print_job.cpp app/print/print_job.h
    app/print/print_document.cpp app/print/print_document.h
    app/images/stamp_images.cpp app/images/stamp_images.h app/images/png_address.cpp app/images/png_address.h
    # The typed signature picture and the saved signature pictures' own file
    app/images/typed_signature.cpp app/images/typed_signature.h
    app/images/saved_pictures.cpp app/images/saved_pictures.h
    # The certificate store, CMS signatures and their check, over OpenSSL
    app/signing/openssl_handles.h app/signing/certificate_fields.cpp app/signing/certificate_fields.h
    app/signing/store_folder.cpp app/signing/store_folder.h
    app/signing/pkcs12_contents.cpp app/signing/pkcs12_contents.h
    app/signing/cert_store.cpp app/signing/cert_store.h app/signing/cert_signer.cpp app/signing/cert_signer.h
    app/signing/der_element.cpp app/signing/der_element.h
    app/signing/signer_trust.cpp app/signing/signer_trust.h
    app/signing/signature_check.cpp app/signing/signature_check.h
    app/shell/app_controller_stamps.cpp app/shell/app_controller_signing.cpp
    # Desktop integration: the default PDF program, thumbnails, showing a
    # file in its folder, QR pictures, the clipboard, the text fields'
    # primary selection and small queries
    app/desktop/default_pdf_app.cpp app/desktop/default_pdf_app.h
    app/desktop/text_field_selection.cpp app/desktop/text_field_selection.h
    app/desktop/show_in_folder.cpp app/desktop/show_in_folder.h
    app/desktop/qr_image.cpp app/desktop/qr_image.h
    app/desktop/link_target.cpp app/desktop/link_target.h
    app/desktop/address_opener.cpp app/desktop/address_opener.h
    app/shell/app_controller_desktop.cpp
    # Autosave copies of unsaved documents, and their recovery after a crash
    app/shell/recovery_manager.cpp app/shell/recovery_manager.h
    app/shell/recovery_scan.cpp app/shell/recovery_folder.cpp
    # The one store of secrets: AES-256-GCM under this user's key file
    app/base/secret_store.cpp app/base/secret_store.h app/base/secret_key_file.cpp app/base/secret_key_file.h
    # Reading aloud: the voice pack's folder and state, and the speech worker
    # with its two voices (the pack's library, espeak-ng)
    app/reader/voice_pack.cpp app/reader/voice_pack.h app/reader/pack_files.cpp app/reader/pack_files.h
    app/reader/tar_bz2.cpp app/reader/tar_bz2.h app/reader/pack_members.cpp app/reader/pack_members.h
    # Its installation: download with resume, written and hashed as the bytes arrive off
    # the GUI thread, the archive reader
    app/reader/voice_pack_install.cpp app/reader/voice_pack_download.cpp app/reader/voice_pack_sources.cpp
    app/reader/part_writer.cpp app/reader/part_writer.h app/reader/sha256_stream.cpp
    app/reader/sha256_stream.h app/base/pool_task.h
    app/reader/speech_worker.cpp app/reader/speech_worker_ai.cpp app/reader/speech_worker.h
    app/reader/speech_records.h app/reader/system_voice.cpp app/reader/system_voice.h
    # The read-aloud controller (App.reader) and where its runs start
    app/reader/read_aloud.cpp app/reader/read_aloud_fill.cpp app/reader/read_aloud.h
    app/reader/sentence_seek.cpp app/reader/sentence_seek.h
    # The assistant (QML's Ai): services, settings and keys, the streamed chat,
    # model lists; the wire formats and the addresses a key may go to
    app/ai/ai_service.cpp app/ai/ai_service.h app/ai/ai_request.h app/ai/ai_providers.h
    app/ai/ai_chat.cpp app/ai/ai_service_ask.cpp app/ai/ai_models.cpp app/ai/ai_singleton.h
    app/ai/ai_wire.cpp app/ai/ai_wire.h app/ai/ai_stream.cpp app/ai/ai_stream.h
    app/ai/ai_addresses.cpp app/ai/ai_addresses.h
    # The file choosers: the desktop's dialogs or the drawn one, its folder
    # listing, typed paths, start folders and suggested names
    app/choosers/desktop_file_dialogs.cpp app/choosers/desktop_file_dialogs.h
    app/choosers/chooser_paths.cpp app/choosers/chooser_paths.h
    app/choosers/chooser_support.cpp app/choosers/chooser_support.h
    app/choosers/folder_model.cpp app/choosers/folder_model.h
    app/choosers/file_choice.cpp app/choosers/file_choice.h
    # The assistant's questions: personal data masked, the pages chosen, the
    # form fields listed and the prompts written
    app/ai/personal_mask.cpp app/ai/personal_mask.h
    app/ai/relevant_pages.cpp app/ai/relevant_pages.h
    app/ai/ai_prompt_texts.h app/ai/ai_form_fields.cpp app/ai/ai_form_fields.h
    app/ai/ai_question.cpp app/ai/ai_question.h
    # The assistant panel's back end: an answer's text shown safely with its
    # page links and actions described and cut into pieces for its bubble, a
    # selection's request, the conversations and consents
    app/ai/ai_answer_text.cpp app/ai/ai_answer_text.h
    app/ai/ai_bubble_text.cpp app/ai/ai_bubble_text.h
    app/ai/ai_selection_request.cpp app/ai/ai_selection_request.h
    app/ai/ai_conversation.cpp app/ai/ai_conversation.h
    app/ai/ai_conversations.cpp app/ai/ai_conversations.h
  RESOURCES
    resources/logo.png
    resources/logo.svg
    resources/licenses/components.tsv
)
# The generated type registration includes each header by its bare name.
target_include_directories(kestrel_qml PUBLIC "${CMAKE_SOURCE_DIR}/app" PRIVATE "${CMAKE_SOURCE_DIR}/app/shell" "${CMAKE_SOURCE_DIR}/app/components")
target_link_libraries(kestrel_qml PUBLIC Qt6::Quick Qt6::QuickControls2)
target_link_libraries(kestrel_qml PUBLIC Qt6::Network)
# The document classes and its families: their headers are included by bare
# name too.
target_include_directories(kestrel_qml PRIVATE "${CMAKE_SOURCE_DIR}/app/document" "${CMAKE_SOURCE_DIR}/app/editor" "${CMAKE_SOURCE_DIR}/app/view"
  "${CMAKE_SOURCE_DIR}/app/window" "${CMAKE_SOURCE_DIR}/app/reader" "${CMAKE_SOURCE_DIR}/app/ai"
  "${CMAKE_SOURCE_DIR}/app/forms" "${CMAKE_SOURCE_DIR}/app/redaction"
  "${CMAKE_SOURCE_DIR}/app/export" "${CMAKE_SOURCE_DIR}/app/pages" "${CMAKE_SOURCE_DIR}/app/attachments"
  "${CMAKE_SOURCE_DIR}/app/layers" "${CMAKE_SOURCE_DIR}/app/bookmarks" "${CMAKE_SOURCE_DIR}/app/signatures"
  "${CMAKE_SOURCE_DIR}/app/stamps" "${CMAKE_SOURCE_DIR}/app/textedit" "${CMAKE_SOURCE_DIR}/app/recognition"
  "${CMAKE_SOURCE_DIR}/app/links" "${CMAKE_SOURCE_DIR}/app/imagetext" "${CMAKE_SOURCE_DIR}/app/annotations")
target_link_libraries(kestrel_qml PUBLIC kxengine)
# The file choosers ask the platform theme whether it makes native file
# dialogs, as Qt Quick's FileDialog does.
target_include_directories(kestrel_qml PRIVATE "${CMAKE_SOURCE_DIR}/app/choosers")
target_link_libraries(kestrel_qml PRIVATE Qt6::GuiPrivate)
# The installed fonts behind the font keys are looked up through fontconfig.
find_package(Fontconfig REQUIRED)
target_link_libraries(kestrel_qml PRIVATE Fontconfig::Fontconfig)
# The open documents trace their opening, the render queue sizes its cache
# by the machine's memory, the controller reads the crash log: the shell's
# services, which need nothing of the module.
target_link_libraries(kestrel_qml PUBLIC kestrel_shell)
# The list models.
target_include_directories(kestrel_qml PUBLIC "${CMAKE_SOURCE_DIR}/app/models" PRIVATE "${CMAKE_SOURCE_DIR}/app/document")
# Printing: the print dialog and the printer, also for the tests that print.
target_link_libraries(kestrel_qml PUBLIC Qt6::PrintSupport)
# Certificates, PKCS#12 files and CMS signatures.
find_package(OpenSSL REQUIRED)
target_link_libraries(kestrel_qml PUBLIC OpenSSL::Crypto)
# The system voice speaks through espeak-ng; the natural voice's library is
# opened at run time from the voice pack.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ESPEAK_NG REQUIRED IMPORTED_TARGET espeak-ng)
target_link_libraries(kestrel_qml PRIVATE PkgConfig::ESPEAK_NG ${CMAKE_DL_LIBS})
# The voice pack's archives are unpacked through libbz2.
find_package(BZip2 REQUIRED)
target_link_libraries(kestrel_qml PRIVATE BZip2::BZip2)
# The read-aloud clips and the voice sample play through Qt Multimedia
# (found here, so that every folder that links the module sees it).
find_package(Qt6 6.4 REQUIRED COMPONENTS Multimedia)
target_link_libraries(kestrel_qml PRIVATE kestrel_audio_out)
# The thumbnail switch and the desktop entry's escapes are the thumbnailer's
# own registration code.
target_link_libraries(kestrel_qml PRIVATE kestrel_thumb_registration)

# The files in qml/ import their own folder implicitly, which would take
# Theme.qml for a plain type there; this folder qmldir keeps it the singleton
# (the same type as the module's, as both name the same file).
qt_add_resources(kestrel_qml kestrel_folder_qmldir PREFIX /qt/qml/Kestrel FILES qml/qmldir)

# Icons and fonts come from the pinned front-end packages (scripts/setup.sh
# installs them into node_modules/); a python step restyles and copies them.
set(kestrel_assets_dir "${CMAKE_BINARY_DIR}/assets")
set(kestrel_packages_dir "${CMAKE_SOURCE_DIR}/node_modules")
file(STRINGS resources/icons/names.txt kestrel_icon_names)
set(kestrel_assets "")
foreach(name IN LISTS kestrel_icon_names)
  list(APPEND kestrel_assets "${kestrel_assets_dir}/resources/icons/${name}.svg")
endforeach()
list(APPEND kestrel_assets "${kestrel_assets_dir}/resources/icons/LICENSE-ISC.txt")
foreach(weight Regular Medium SemiBold Bold)
  list(APPEND kestrel_assets "${kestrel_assets_dir}/resources/fonts/Pretendard-${weight}.otf")
endforeach()
# The faces new text in documents is embedded with.
foreach(weight Regular Bold)
  list(APPEND kestrel_assets "${kestrel_assets_dir}/resources/fonts/embed/Pretendard-${weight}.ttf")
endforeach()
list(APPEND kestrel_assets "${kestrel_assets_dir}/resources/fonts/LICENSE-OFL.txt")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(
  OUTPUT ${kestrel_assets}
  COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/resources/build_assets.py"
    --packages "${kestrel_packages_dir}" --names "${CMAKE_SOURCE_DIR}/resources/icons/names.txt"
    --out "${kestrel_assets_dir}"
  DEPENDS "${CMAKE_SOURCE_DIR}/resources/build_assets.py" "${CMAKE_SOURCE_DIR}/resources/icons/names.txt"
    "${kestrel_packages_dir}/lucide-static/package.json" "${kestrel_packages_dir}/pretendard/package.json"
  COMMENT "Writing the interface's icons and fonts"
  VERBATIM)
# Stored uncompressed: start-up reads the fonts whole, and inflating them
# took longer than reading them.
qt_add_resources(kestrel_qml kestrel_assets
  PREFIX /qt/qml/Kestrel
  BASE "${kestrel_assets_dir}"
  BIG_RESOURCES
  OPTIONS -no-compress
  FILES ${kestrel_assets})

# qmllint checks every QML file in every build; a warning fails the build.
# It reads the module's type information, so it runs after the library is built.
add_custom_target(kestrel_qml_lint ALL)
add_dependencies(kestrel_qml_qmllint kestrel_qml)
add_dependencies(kestrel_qml_lint kestrel_qml_qmllint)

# The application shell's settings, language and theme: the desktop portal
# is read over D-Bus, and the translations (Korean is the source language)
# are compiled into :/i18n/kestrel_<code>.qm.
find_package(Qt6 6.4 REQUIRED COMPONENTS DBus LinguistTools)
target_sources(kestrel_qml PRIVATE app/shell/desktop_color_scheme.cpp app/shell/desktop_color_scheme.h)
target_link_libraries(kestrel_qml PUBLIC Qt6::DBus)
qt_add_translations(kestrel_qml
  TS_FILES resources/i18n/kestrel_en.ts resources/i18n/kestrel_ja.ts resources/i18n/kestrel_zh_CN.ts
  RESOURCE_PREFIX /i18n)
