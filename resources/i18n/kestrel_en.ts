<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ko">
<context>
    <name>AppController</name>
    <message>
        <source>파일을 찾을 수 없습니다: %1</source>
        <translation>The file can&apos;t be found: %1</translation>
    </message>
    <message>
        <source>&apos;%1&apos;을(를) 열 수 없습니다.
%2</source>
        <translation>Can&apos;t open &apos;%1&apos;.
%2</translation>
    </message>
    <message>
        <source>새 문서</source>
        <translation>New document</translation>
    </message>
    <message>
        <source> · %1쪽</source>
        <translation> · page %1</translation>
    </message>
    <message>
        <source>&apos;%1&apos;을(를) PDF로 바꾸지 못했습니다.

이 기능은 LibreOffice를 사용합니다. LibreOffice가 설치되어 있는지 확인하세요.</source>
        <translation>Couldn&apos;t convert &apos;%1&apos; to PDF.

This feature uses LibreOffice. Check that LibreOffice is installed.</translation>
    </message>
    <message>
        <source>&apos;%1&apos;을(를) PDF로 바꿀 수 없습니다.

HWPX 문서는 만든 프로그램에서 PDF로 저장한 뒤 여세요.</source>
        <translation>&apos;%1&apos; can&apos;t be converted to PDF.

Save HWPX documents as PDF in the program that made them, then open the PDF.</translation>
    </message>
    <message>
        <source>다른 문서를 PDF로 바꾸는 중입니다. 끝난 뒤 다시 시도하세요.</source>
        <translation>Another document is being converted to PDF. Try again when it is done.</translation>
    </message>
    <message>
        <source>&apos;%1&apos;을(를) PDF로 바꾸는 중…</source>
        <translation>Converting &apos;%1&apos; to PDF…</translation>
    </message>
    <message>
        <source>PDF로 바꿔서 열었습니다. 저장하면 원하는 위치에 보관할 수 있습니다.</source>
        <translation>Converted to PDF and opened. Save it to keep it where you like.</translation>
    </message>
    <message>
        <source>같은 문서입니다. 비교할 다른 문서를 고르세요.</source>
        <translation>That is the same document. Choose another document to compare.</translation>
    </message>
    <message>
        <source>두 문서의 차이가 너무 많아 비교할 수 없습니다.</source>
        <translation>The two documents differ too much to compare.</translation>
    </message>
    <message>
        <source>두 문서의 텍스트가 같습니다</source>
        <translation>The two documents have the same text</translation>
    </message>
    <message>
        <source>PDF가 아닌 문서는 &apos;다른 이름으로 저장&apos;으로 PDF를 만들 수 있습니다.</source>
        <translation>A document that is not a PDF can be made into a PDF with &apos;Save as&apos;.</translation>
    </message>
    <message>
        <source>저장하지 못했습니다.
%1</source>
        <translation>Could not save.
%1</translation>
    </message>
    <message>
        <source>저장했습니다</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>&apos;%1&apos;은(는) 다른 탭에 열려 있는 파일이라 덮어쓸 수 없습니다. 그 탭을 닫거나 다른 이름을 고르세요.</source>
        <translation>&apos;%1&apos; is open in another tab and can&apos;t be replaced. Close that tab or choose another name.</translation>
    </message>
    <message>
        <source>저장했습니다 · %1 → %2</source>
        <translation>Saved · %1 → %2</translation>
    </message>
    <message>
        <source>빠르고 가벼운 무료 PDF 편집기</source>
        <translation>A fast, lightweight, free PDF editor</translation>
    </message>
    <message>
        <source>사용자</source>
        <translation>User</translation>
    </message>
    <message>
        <source>이 링크를 열 프로그램이 없습니다: %1</source>
        <translation>No program can open this link: %1</translation>
    </message>
    <message numerus="yes">
        <source>차이 %n곳을 찾았습니다</source>
        <translation>
            <numerusform>Found %n difference</numerusform>
            <numerusform>Found %n differences</numerusform>
        </translation>
    </message>
    <message>
        <source>저장하지 못했습니다: </source>
        <translation>Couldn&apos;t save: </translation>
    </message>
    <message>
        <source>숨은 정보를 지운 사본을 저장하고 열었습니다</source>
        <translation>Saved and opened a copy with hidden information removed.</translation>
    </message>
    <message>
        <source>서명하지 못했습니다: </source>
        <translation>Couldn&apos;t sign: </translation>
    </message>
    <message>
        <source>저장이 진행 중입니다. 끝난 뒤 다시 시도하세요.</source>
        <translation>A save is in progress. Try again when it has finished.</translation>
    </message>
</context>
<context>
    <name>AutoScrollPill</name>
    <message>
        <source>자동 스크롤</source>
        <translation>Auto scroll</translation>
    </message>
    <message>
        <source>느리게</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>빠르게</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>멈춤 (Esc)</source>
        <translation>Stop (Esc)</translation>
    </message>
</context>
<context>
    <name>ColorPickerPopup</name>
    <message>
        <source>문서에서 색 가져오기 (스포이드)</source>
        <translation>Pick a colour from the document (eyedropper)</translation>
    </message>
</context>
<context>
    <name>ColorSwatchRow</name>
    <message>
        <source>색 없음</source>
        <translation>No colour</translation>
    </message>
</context>
<context>
    <name>CommandPalette</name>
    <message>
        <source>&apos;%1&apos; 쪽으로 이동 (%2쪽)</source>
        <translation>Go to page &apos;%1&apos; (page %2)</translation>
    </message>
    <message>
        <source>%1쪽으로 이동</source>
        <translation>Go to page %1</translation>
    </message>
    <message>
        <source>이동할 쪽 번호를 입력하세요 (1–%1)</source>
        <translation>Enter a page number to go to (1–%1)</translation>
    </message>
    <message>
        <source>문서에서 &apos;%1&apos; 찾기</source>
        <translation>Find &apos;%1&apos; in document</translation>
    </message>
    <message>
        <source>무엇을 할까요? 기능 이름이나 쪽 번호를 입력하세요</source>
        <translation>What would you like to do? Type a feature name or page number</translation>
    </message>
</context>
<context>
    <name>ConfirmCloseDialog</name>
    <message>
        <source>변경 사항을 저장할까요?</source>
        <translation>Save changes?</translation>
    </message>
    <message>
        <source>&apos;%1&apos;에 저장하지 않은 편집 내용이 있습니다.</source>
        <translation>&apos;%1&apos; has unsaved edits.</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>저장 안 함</source>
        <translation>Don&apos;t Save</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>DocumentAnnotations</name>
    <message>
        <source>사진·서명·도장만 돌릴 수 있습니다.</source>
        <translation>Only pictures, signatures and seals can be rotated.</translation>
    </message>
</context>
<context>
    <name>DocumentAssistant</name>
    <message>
        <source>%1쪽은 이 문서에 없습니다 (1–%2쪽)</source>
        <translation>Page %1 is not in this document (pages 1–%2)</translation>
    </message>
    <message>
        <source>&apos;%1&apos;을(를) 문서에서 찾지 못했습니다.</source>
        <translation>&apos;%1&apos; was not found in the document.</translation>
    </message>
    <message>
        <source>새 쪽을 만들지 못했습니다.</source>
        <translation>Couldn&apos;t create the new page.</translation>
    </message>
    <message numerus="yes">
        <source>%n쪽 추가</source>
        <translation>
            <numerusform>%n page added</numerusform>
            <numerusform>%n pages added</numerusform>
        </translation>
    </message>
    <message>
        <source>넣을 글자가 없습니다.</source>
        <translation>No text to add.</translation>
    </message>
    <message>
        <source>글자를 넣지 못했습니다.</source>
        <translation>Couldn&apos;t add the text.</translation>
    </message>
    <message>
        <source>바꿀 글자가 없습니다.</source>
        <translation>Nothing to replace.</translation>
    </message>
    <message numerus="yes">
        <source>%n곳 바꿈</source>
        <translation>
            <numerusform>%n replaced</numerusform>
            <numerusform>%n replaced</numerusform>
        </translation>
    </message>
    <message>
        <source>형광펜을 칠할 글자가 없습니다.</source>
        <translation>No text to highlight.</translation>
    </message>
    <message numerus="yes">
        <source>%n곳 표시</source>
        <translation>
            <numerusform>%n marked</numerusform>
            <numerusform>%n marked</numerusform>
        </translation>
    </message>
    <message>
        <source>메모를 붙이지 못했습니다.</source>
        <translation>Couldn&apos;t add the note.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸을 찾지 못했습니다.</source>
        <translation>Field &apos;%1&apos; not found.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸에 값을 넣지 못했습니다.</source>
        <translation>Couldn&apos;t fill field &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>책갈피를 만들지 못했습니다.</source>
        <translation>Couldn&apos;t create the bookmark.</translation>
    </message>
    <message>
        <source>문서 정보를 바꾸지 못했습니다.</source>
        <translation>Couldn&apos;t change document properties.</translation>
    </message>
    <message>
        <source>PDF 문서에서만 할 수 있습니다.</source>
        <translation>Only possible in PDF documents.</translation>
    </message>
    <message>
        <source>알 수 없는 작업: %1</source>
        <translation>Unknown action: %1</translation>
    </message>
    <message>
        <source>작업을 적용하지 못해 모두 되돌렸습니다: %1</source>
        <translation>Couldn&apos;t apply the changes, so all were undone: %1</translation>
    </message>
    <message numerus="yes">
        <source>문서에 %n개 작업을 적용했습니다</source>
        <translation>
            <numerusform>Applied %n change to the document</numerusform>
            <numerusform>Applied %n changes to the document</numerusform>
        </translation>
    </message>
    <message>
        <source>%1개 적용, %2개는 하지 못했습니다</source>
        <translation>%1 applied, %2 could not be done</translation>
    </message>
</context>
<context>
    <name>DocumentAttachments</name>
    <message>
        <source>파일을 읽을 수 없습니다.</source>
        <translation>Can&apos;t read the file.</translation>
    </message>
    <message>
        <source>파일을 저장하지 못했습니다: %1</source>
        <translation>Couldn&apos;t save the file: %1</translation>
    </message>
</context>
<context>
    <name>DocumentBookmarks</name>
    <message>
        <source>책갈피 목록이 바뀌었습니다. 다시 시도하세요.</source>
        <translation>The bookmarks changed; try again.</translation>
    </message>
    <message>
        <source>책갈피를 자기 안으로 옮길 수 없습니다.</source>
        <translation>A bookmark cannot be moved into itself.</translation>
    </message>
    <message>
        <source>제목으로 보이는 글자를 찾지 못했습니다.</source>
        <translation>No text that looks like headings was found.</translation>
    </message>
    <message>
        <source>이미 목차가 있습니다.</source>
        <translation>Bookmarks already exist.</translation>
    </message>
</context>
<context>
    <name>DocumentExports</name>
    <message>
        <source>열려 있는 문서의 파일에는 쓸 수 없습니다. 다른 파일 이름을 고르세요.</source>
        <translation>Can&apos;t write over a file that an open document uses. Choose another file name.</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>텍스트 상자</source>
        <translation>Text box</translation>
    </message>
    <message>
        <source>선</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>사각형</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>원</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>Highlighter</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>물결 밑줄</source>
        <translation>Squiggly underline</translation>
    </message>
    <message>
        <source>취소선</source>
        <translation>Strikethrough</translation>
    </message>
    <message>
        <source>가리기</source>
        <translation>Redact</translation>
    </message>
    <message>
        <source>도장</source>
        <translation>Seal</translation>
    </message>
    <message>
        <source>펜</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>첨부 파일</source>
        <translation>Attachments</translation>
    </message>
    <message>
        <source>수락</source>
        <translation>Accepted</translation>
    </message>
    <message>
        <source>거부</source>
        <translation>Rejected</translation>
    </message>
    <message>
        <source>취소됨</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>완료</source>
        <translation>Completed</translation>
    </message>
    <message>
        <source>답글</source>
        <translation>Reply</translation>
    </message>
    <message numerus="yes">
        <source>%1 — 주석 %n개</source>
        <translation>
            <numerusform>%1 — %n comment</numerusform>
            <numerusform>%1 — %n comments</numerusform>
        </translation>
    </message>
    <message>
        <source>■ %1쪽</source>
        <translation>■ Page %1</translation>
    </message>
    <message>
        <source>파일을 저장할 수 없습니다.</source>
        <translation>Can&apos;t save the file.</translation>
    </message>
    <message>
        <source>취소했습니다.</source>
        <translation>Cancelled.</translation>
    </message>
    <message>
        <source>%1쪽 표</source>
        <translation>Page %1 table</translation>
    </message>
    <message>
        <source>%1쪽 표%2</source>
        <translation>Page %1 table %2</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>내보낼 글자가 없습니다. 스캔 문서라면 먼저 글자 인식(OCR)을 하세요.</source>
        <translation>There&apos;s no text to export. If this is a scanned document, run text recognition (OCR) first.</translation>
    </message>
</context>
<context>
    <name>DocumentForms</name>
    <message>
        <source>탭 순서에는 이 쪽의 양식 칸이 모두 한 번씩 들어가야 합니다.</source>
        <translation>The tab order must list every form field of this page once.</translation>
    </message>
    <message>
        <source>양식 필드를 찾을 수 없습니다.</source>
        <translation>Form field not found.</translation>
    </message>
    <message>
        <source>필드 이름이 비어 있거나 마침표(.)가 들어 있습니다.</source>
        <translation>The field name is empty or contains a period (.).</translation>
    </message>
    <message>
        <source>같은 이름의 필드가 이미 있습니다: %1</source>
        <translation>A field with this name already exists: %1</translation>
    </message>
    <message>
        <source>칸 나누기(comb)에는 최대 글자 수가 필요합니다.</source>
        <translation>A comb field needs a maximum length.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸에는 숫자를 넣으세요. (입력한 값: %2)</source>
        <translation>Enter a number in &apos;%1&apos;. (You entered: %2)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸의 형식에 맞지 않습니다. (입력한 값: %2)</source>
        <translation>The value does not match the format of &apos;%1&apos;. (You entered: %2)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸의 형식(%2)에 맞게 넣으세요. (입력한 값: %3)</source>
        <translation>Enter &apos;%1&apos; in the format %2. (You entered: %3)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸에는 %2 이상 %3 이하의 값만 넣을 수 있습니다.</source>
        <translation>&apos;%1&apos; accepts only values from %2 to %3.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸에는 %2 이상의 값만 넣을 수 있습니다.</source>
        <translation>&apos;%1&apos; accepts only values of %2 or more.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸에는 %2 이하의 값만 넣을 수 있습니다.</source>
        <translation>&apos;%1&apos; accepts only values of %2 or less.</translation>
    </message>
</context>
<context>
    <name>DocumentImageText</name>
    <message>
        <source>이 영역에서 글자를 찾지 못했습니다</source>
        <translation>No text found in this area</translation>
    </message>
    <message>
        <source>취소했습니다.</source>
        <translation>Cancelled.</translation>
    </message>
    <message>
        <source>고친 글자를 찾지 못했습니다.</source>
        <translation>Couldn&apos;t find the edited text.</translation>
    </message>
    <message>
        <source>PDF로 바꾼 뒤에 고칠 수 있습니다.</source>
        <translation>Convert it to PDF first to edit it.</translation>
    </message>
    <message>
        <source>%1쪽은 이 문서에 없습니다.</source>
        <translation>Page %1 is not in this document.</translation>
    </message>
    <message>
        <source>문서를 바꿀 수 없습니다.</source>
        <translation>The document can&apos;t be changed.</translation>
    </message>
    <message>
        <source>글자를 덮을 배경을 만들지 못했습니다.</source>
        <translation>Couldn&apos;t rebuild the background to cover the text.</translation>
    </message>
</context>
<context>
    <name>DocumentLayers</name>
    <message>
        <source>잠긴 레이어는 켜거나 끌 수 없습니다.</source>
        <translation>A locked layer can&apos;t be turned on or off.</translation>
    </message>
</context>
<context>
    <name>DocumentPage</name>
    <message>
        <source>세로 스크롤 막대</source>
        <translation>Vertical scroll bar</translation>
    </message>
    <message>
        <source>가로 스크롤 막대</source>
        <translation>Horizontal scroll bar</translation>
    </message>
    <message>
        <source>링크 만들기</source>
        <translation>Create link</translation>
    </message>
    <message>
        <source>웹 주소(예: https://www.example.com)나 이동할 쪽 번호를 입력하세요</source>
        <translation>Enter a web address (e.g. https://www.example.com) or the number of the page to go to</translation>
    </message>
    <message>
        <source>링크를 만들었습니다</source>
        <translation>Link created</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>만들기</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>목록 상자 만들기</source>
        <translation>Create list box</translation>
    </message>
    <message>
        <source>항목을 쉼표로 구분해 입력하세요</source>
        <translation>Enter the items separated by commas</translation>
    </message>
    <message>
        <source>예, 아니오</source>
        <translation>Yes, No</translation>
    </message>
    <message>
        <source>목록 상자를 만들었습니다</source>
        <translation>List box created</translation>
    </message>
    <message>
        <source>양식 칸을 클릭하세요</source>
        <translation>Click a form field</translation>
    </message>
    <message>
        <source>양식 칸을 만들었습니다</source>
        <translation>Form field created.</translation>
    </message>
    <message>
        <source>지울 곳을 드래그해서 감싸 주세요</source>
        <translation>Drag around what to erase</translation>
    </message>
    <message>
        <source>지웠습니다</source>
        <translation>Erased</translation>
    </message>
    <message>
        <source>영역을 이미지로 복사했습니다. Ctrl+V로 이 문서나 다른 프로그램에 붙여 넣으세요</source>
        <translation>Copied the area as an image. Paste it into this document or another program with Ctrl+V.</translation>
    </message>
    <message>
        <source>영역을 복사하지 못했습니다</source>
        <translation>Couldn&apos;t copy the area.</translation>
    </message>
    <message>
        <source>첨부할 파일</source>
        <translation>File to attach</translation>
    </message>
    <message>
        <source>파일을 첨부했습니다</source>
        <translation>File attached.</translation>
    </message>
    <message>
        <source>_서명</source>
        <translation>_signed</translation>
    </message>
    <message>
        <source>서명한 문서 저장</source>
        <translation>Save signed document</translation>
    </message>
    <message>
        <source>PDF 문서 (*.pdf)</source>
        <translation>PDF documents (*.pdf)</translation>
    </message>
    <message>
        <source>디지털 서명을 넣어 저장했습니다</source>
        <translation>Digital signature added and saved</translation>
    </message>
    <message>
        <source>서명하지 못했습니다: </source>
        <translation>Couldn&apos;t sign: </translation>
    </message>
    <message>
        <source>먼저 지금 고치는 글자를 적용하거나 취소하세요</source>
        <translation>Apply or cancel the current text edit first</translation>
    </message>
    <message>
        <source>고칠 글자를 드래그해서 감싸 주세요</source>
        <translation>Drag a box around the text to change</translation>
    </message>
    <message>
        <source>글자를 읽는 중입니다…</source>
        <translation>Reading the text…</translation>
    </message>
    <message>
        <source>더블클릭해서 다시 고치기 · 옮기기</source>
        <translation>Double-click to edit or move again</translation>
    </message>
    <message>
        <source>그림을 PDF로 고칩니다. 저장할 때 새 PDF 파일의 이름을 묻습니다</source>
        <translation>This picture is edited as a PDF. Saving asks for a name for the new PDF file</translation>
    </message>
</context>
<context>
    <name>DocumentPages</name>
    <message>
        <source>열린 문서가 없습니다.</source>
        <translation>No document is open.</translation>
    </message>
    <message>
        <source>파일을 저장할 수 없습니다. 다른 프로그램이 사용 중인지 확인하세요.</source>
        <translation>Cannot save the file. Check whether another program is using it.</translation>
    </message>
    <message>
        <source>모든 페이지를 삭제할 수는 없습니다.</source>
        <translation>You can&apos;t delete all pages.</translation>
    </message>
    <message>
        <source>열려 있는 문서의 파일에는 쓸 수 없습니다. 다른 파일 이름을 고르세요.</source>
        <translation>Can&apos;t write over a file that an open document uses. Choose another file name.</translation>
    </message>
    <message>
        <source>%1쪽을 그릴 수 없습니다.</source>
        <translation>Can&apos;t draw page %1.</translation>
    </message>
    <message>
        <source>지원하지 않는 배치입니다.</source>
        <translation>Unsupported layout.</translation>
    </message>
</context>
<context>
    <name>DocumentRecognition</name>
    <message>
        <source>취소했습니다.</source>
        <translation>Cancelled.</translation>
    </message>
    <message>
        <source>페이지를 읽을 수 없습니다.</source>
        <translation>The page can&apos;t be read.</translation>
    </message>
    <message>
        <source>보정할 스캔 페이지가 없습니다.</source>
        <translation>There are no scanned pages to enhance.</translation>
    </message>
    <message>
        <source>스캔 이미지를 만들지 못했습니다.</source>
        <translation>Couldn&apos;t make the scan image.</translation>
    </message>
    <message>
        <source>보정하는 동안 %1쪽이 바뀌어 아무 쪽도 바꾸지 않았습니다. 다시 시도하세요.</source>
        <translation>Page %1 changed during the enhancement, so no page was changed. Try again.</translation>
    </message>
</context>
<context>
    <name>DocumentRedaction</name>
    <message>
        <source>PDF로 바꾼 뒤에 지울 수 있습니다.</source>
        <translation>Convert the document to PDF first to erase.</translation>
    </message>
    <message>
        <source>지울 곳을 드래그해서 감싸 주세요.</source>
        <translation>Drag around what to erase.</translation>
    </message>
    <message>
        <source>문서의 동작과 항목이 너무 많아 모두 검사할 수 없습니다.</source>
        <translation>The document has too many actions and items to check them all.</translation>
    </message>
    <message>
        <source>열린 문서가 없습니다.</source>
        <translation>No document is open.</translation>
    </message>
    <message>
        <source>적용하지 않은 가리기 표시가 있습니다. 먼저 가리기를 적용하세요.</source>
        <translation>There are redaction marks not yet applied. Apply the redactions first.</translation>
    </message>
    <message>
        <source>파일을 저장할 수 없습니다. 다른 프로그램이 사용 중인지 확인하세요.</source>
        <translation>Cannot save the file. Check whether another program is using it.</translation>
    </message>
    <message>
        <source>&apos;%1&apos;에 저장했지만 그 파일을 다시 읽지 못했습니다.
%2</source>
        <translation>Saved to &apos;%1&apos;, but that file can&apos;t be read back.
%2</translation>
    </message>
</context>
<context>
    <name>DocumentSigning</name>
    <message>
        <source>%1쪽은 이 문서에 없습니다.</source>
        <translation>Page %1 is not in this document.</translation>
    </message>
    <message>
        <source>파일을 저장할 수 없습니다. 다른 프로그램이 사용 중인지 확인하세요.</source>
        <translation>Cannot save the file. Check whether another program is using it.</translation>
    </message>
    <message>
        <source>서명자</source>
        <translation>Signer</translation>
    </message>
    <message>
        <source>디지털 서명</source>
        <translation>Digital signature</translation>
    </message>
    <message>
        <source>이 문서는 변경할 수 없도록 인증되어 있어 서명하면 인증이 깨집니다.</source>
        <translation>This document is certified against any change; signing it would break the certification.</translation>
    </message>
    <message>
        <source>&apos;%1&apos;에 서명해 저장했지만 그 파일을 다시 읽지 못했습니다.
%2</source>
        <translation>Signed and saved to &apos;%1&apos;, but couldn&apos;t read that file again.
%2</translation>
    </message>
    <message>
        <source>자체 서명 인증서</source>
        <translation>Self-signed certificate</translation>
    </message>
    <message>
        <source>발급자를 신뢰할 수 없는 인증서</source>
        <translation>Certificate from an untrusted issuer</translation>
    </message>
    <message>
        <source>기간이 지난 인증서</source>
        <translation>Expired certificate</translation>
    </message>
    <message>
        <source>서명용이 아닌 인증서</source>
        <translation>Certificate not meant for signing</translation>
    </message>
    <message>
        <source>확인할 수 없는 인증서</source>
        <translation>Certificate that can&apos;t be verified</translation>
    </message>
</context>
<context>
    <name>DocumentStamps</name>
    <message>
        <source>열린 문서가 없습니다.</source>
        <translation>No document is open.</translation>
    </message>
    <message>
        <source>글을 쓸 글꼴을 찾지 못했습니다.</source>
        <translation>No font could be found to write the text with.</translation>
    </message>
    <message>
        <source>도장 이미지를 읽을 수 없습니다.</source>
        <translation>Can&apos;t read the seal image.</translation>
    </message>
    <message>
        <source>넣을 문구가 없습니다.</source>
        <translation>There&apos;s no text to insert.</translation>
    </message>
    <message>
        <source>문구를 쓰지 못했습니다.</source>
        <translation>Couldn&apos;t write the text.</translation>
    </message>
</context>
<context>
    <name>DocumentText</name>
    <message>
        <source>원본 글꼴에 없는 글자가 있어 비슷한 글꼴로 대체했습니다.</source>
        <translation>Some characters weren&apos;t in the original font, so a similar font was used.</translation>
    </message>
    <message>
        <source>원본 글꼴에 없는 글자(%1)는 비슷한 글꼴로 넣었습니다.</source>
        <translation>Characters the original font lacks (%1) were set in a similar font.</translation>
    </message>
    <message>
        <source>굵기·크기·색이 다른 글자가 섞여 있던 문단이라 한 가지 모양으로 바뀌었습니다.</source>
        <translation>The paragraph mixed characters of different weight, size or colour and now has one style.</translation>
    </message>
    <message numerus="yes">
        <source>고친 문단이 원래보다 %n줄 길어져 아래 내용과 겹칠 수 있습니다.</source>
        <translation>
            <numerusform>The edited paragraph is %n line longer than before and may overlap what follows.</numerusform>
            <numerusform>The edited paragraph is %n lines longer than before and may overlap what follows.</numerusform>
        </translation>
    </message>
    <message>
        <source>굵기·크기·색이 다른 글자가 섞여 있던 줄이라 한 가지 모양으로 바뀌었습니다.</source>
        <translation>The line mixed characters of different weight, size or colour and now has one style.</translation>
    </message>
    <message>
        <source>고칠 글자를 찾지 못했습니다.</source>
        <translation>Couldn&apos;t find the text to fix.</translation>
    </message>
    <message numerus="yes">
        <source>%n줄은 바꾸지 못했습니다.</source>
        <translation>
            <numerusform>%n line couldn&apos;t be replaced.</numerusform>
            <numerusform>%n lines couldn&apos;t be replaced.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DropHint</name>
    <message>
        <source>여기에 놓아 열기</source>
        <translation>Drop here to open</translation>
    </message>
    <message>
        <source>PDF, CBZ, 이미지 파일</source>
        <translation>PDF, CBZ, and image files</translation>
    </message>
</context>
<context>
    <name>ErrorDialog</name>
    <message>
        <source>문제가 생겼습니다</source>
        <translation>Something went wrong</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>InputDialog</name>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>문서가 닫혀 되돌리지 않았습니다</source>
        <translation>Not undone: that document was closed</translation>
    </message>
    <message>
        <source>그 뒤에 다른 편집이 있어 되돌리지 않았습니다</source>
        <translation>Not undone: the document was edited again after that</translation>
    </message>
    <message>
        <source>지난번에 프로그램이 비정상 종료됐습니다. 원인 기록을 저장해 두었습니다.</source>
        <translation>Kestrel closed unexpectedly last time. A report of the cause was saved.</translation>
    </message>
    <message>
        <source>기록 열기</source>
        <translation>Open report</translation>
    </message>
    <message>
        <source>나란히 볼 다른 문서를 먼저 여세요 (탭이 2개 이상 필요)</source>
        <translation>Open another document to view side by side first (at least 2 tabs required)</translation>
    </message>
    <message>
        <source>적용할 가리기 표시가 없습니다. 먼저 영역이나 텍스트를 표시하세요.</source>
        <translation>No redaction marks to apply. Mark an area or text first.</translation>
    </message>
    <message>
        <source>가리기를 적용하지 못했습니다: </source>
        <translation>Couldn&apos;t apply redaction: </translation>
    </message>
    <message numerus="yes">
        <source>%n개 페이지에 가리기를 적용했습니다</source>
        <translation>
            <numerusform>Redaction applied to %n page</numerusform>
            <numerusform>Redaction applied to %n pages</numerusform>
        </translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>가리기를 적용할까요?</source>
        <translation>Apply redactions?</translation>
    </message>
    <message numerus="yes">
        <source>표시한 %n곳의 텍스트, 이미지, 그림이 문서에서 영구히 삭제됩니다. 저장 후에는 되돌릴 수 없습니다.</source>
        <translation>
            <numerusform>Text, images, and graphics in the %n marked area will be permanently removed from the document. This can&apos;t be undone after saving.</numerusform>
            <numerusform>Text, images, and graphics in the %n marked areas will be permanently removed from the document. This can&apos;t be undone after saving.</numerusform>
        </translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>영구 삭제</source>
        <translation>Delete permanently</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>폴더 열기</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>다른 작업이 진행 중입니다. 끝난 뒤 다시 시도하세요.</source>
        <translation>Another task is running. Try again when it finishes.</translation>
    </message>
    <message>
        <source>글자를 인식하는 중입니다…</source>
        <translation>Recognizing text…</translation>
    </message>
    <message>
        <source>글자를 인식하지 못했습니다: </source>
        <translation>Couldn&apos;t recognize text: </translation>
    </message>
    <message>
        <source>이 영역에서 글자를 찾지 못했습니다</source>
        <translation>No text found in this area</translation>
    </message>
</context>
<context>
    <name>PasswordDialog</name>
    <message>
        <source>암호로 보호된 문서</source>
        <translation>Password-protected document</translation>
    </message>
    <message>
        <source>문서 암호</source>
        <translation>Document password</translation>
    </message>
    <message>
        <source>암호가 맞지 않습니다. 다시 입력하세요.</source>
        <translation>The password is incorrect. Enter it again.</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>Open</translation>
    </message>
</context>
<context>
    <name>PdfDocument</name>
    <message>
        <source>이 형식은 더 이상 지원하지 않습니다 (EPUB·XPS·FB2)</source>
        <translation>This format is no longer supported (EPUB·XPS·FB2)</translation>
    </message>
    <message>
        <source>이미지를 열 수 없습니다.</source>
        <translation>Can&apos;t open the image.</translation>
    </message>
    <message>
        <source>파일을 열 수 없습니다.</source>
        <translation>Can&apos;t open the file.</translation>
    </message>
    <message>
        <source>파일을 찾을 수 없습니다. 옮겨졌거나 지워졌을 수 있습니다.</source>
        <translation>The file can&apos;t be found. It may have been moved or deleted.</translation>
    </message>
    <message>
        <source>파일 내용이 비어 있습니다(0바이트). 저장이 끝나지 않았거나 내려받기가 중간에 끊긴 파일입니다. 원본을 다시 받거나 다시 저장해 주세요.</source>
        <translation>The file is empty (0 bytes). It wasn&apos;t saved completely, or its download was interrupted. Download or save the original again.</translation>
    </message>
    <message>
        <source>파일을 읽을 수 없습니다. 다른 프로그램이 사용 중이거나 읽을 권한이 없습니다.</source>
        <translation>The file can&apos;t be read. Another program is using it, or you don&apos;t have permission to read it.</translation>
    </message>
    <message>
        <source>PDF가 아니라 웹페이지(HTML) 파일입니다. 내려받기가 제대로 되지 않았을 수 있습니다.</source>
        <translation>This is a web page (HTML) file, not a PDF. The download may not have worked.</translation>
    </message>
    <message>
        <source>PDF 파일이 아닙니다. 파일 형식을 확인해 주세요.</source>
        <translation>This is not a PDF file. Check the file&apos;s format.</translation>
    </message>
    <message>
        <source>파일이 심하게 손상되어 열 수 없습니다.</source>
        <translation>The file is badly damaged and can&apos;t be opened.</translation>
    </message>
    <message>
        <source>복구 파일을 읽을 수 없습니다.</source>
        <translation>The recovery file can&apos;t be read.</translation>
    </message>
    <message>
        <source>PDF 문서만 저장할 수 있습니다. &apos;다른 이름으로 저장&apos;을 사용하세요.</source>
        <translation>Only PDF documents can be saved. Use &apos;Save as&apos; instead.</translation>
    </message>
    <message>
        <source>열린 문서가 없습니다.</source>
        <translation>No document is open.</translation>
    </message>
    <message>
        <source>파일을 저장할 수 없습니다. 다른 프로그램이 사용 중인지 확인하세요.</source>
        <translation>Cannot save the file. Check whether another program is using it.</translation>
    </message>
    <message>
        <source>&apos;%1&apos;에 저장했지만 그 파일을 다시 읽지 못했습니다.
%2</source>
        <translation>Saved to &apos;%1&apos;, but that file can&apos;t be read back.
%2</translation>
    </message>
    <message>
        <source>%1쪽은 이 문서에 없습니다.</source>
        <translation>Page %1 is not in this document.</translation>
    </message>
    <message>
        <source>글을 쓸 글꼴을 찾지 못했습니다.</source>
        <translation>No font could be found to write the text with.</translation>
    </message>
    <message>
        <source>압축 파일에서 그림을 찾지 못했습니다.</source>
        <translation>No images were found in the archive.</translation>
    </message>
    <message>
        <source>파일이 손상되어 읽을 수 있는 페이지가 없습니다. 내려받기나 복사가 끝나지 않은 파일일 수 있습니다.</source>
        <translation>The file is damaged and has no page that can be read. It may be a file whose download or copy did not finish.</translation>
    </message>
    <message>
        <source>문서에 페이지가 하나도 없습니다.</source>
        <translation>The document has no pages.</translation>
    </message>
    <message>
        <source>고칠 글자를 찾지 못했습니다.</source>
        <translation>Couldn&apos;t find the text to fix.</translation>
    </message>
    <message>
        <source>문서를 바꿀 수 없습니다.</source>
        <translation>The document can&apos;t be changed.</translation>
    </message>
    <message>
        <source>취소했습니다.</source>
        <translation>Cancelled.</translation>
    </message>
    <message>
        <source>페이지를 읽을 수 없습니다.</source>
        <translation>The page can&apos;t be read.</translation>
    </message>
    <message>
        <source>글자 인식 데이터가 설치되어 있지 않습니다.</source>
        <translation>Text recognition data isn&apos;t installed.</translation>
    </message>
    <message>
        <source>이 문서는 통째로 다시 써야 저장할 수 있는데, 그러면 서명이 무효가 됩니다. &apos;용량 줄이기&apos;나 &apos;암호로 보호&apos;로 서명을 지운 사본을 만드세요.</source>
        <translation>This document can only be saved by rewriting it whole, which would make its signatures invalid. Use &quot;Reduce file size&quot; or &quot;Protect with password&quot; to make a copy without the signatures.</translation>
    </message>
</context>
<context>
    <name>PdfView</name>
    <message>
        <source>%1쪽으로 이동</source>
        <translation>Go to page %1</translation>
    </message>
    <message>
        <source>넣을 위치를 클릭하거나 드래그하세요.</source>
        <translation>Click or drag where you want to place it.</translation>
    </message>
    <message>
        <source>이미지</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>넣었습니다. 위쪽 동그라미를 끌면 돌릴 수 있습니다.</source>
        <translation>Added. Drag the circle above it to turn it.</translation>
    </message>
    <message>
        <source>가리기 표시를 추가했습니다. &apos;가리기 적용&apos;을 누르면 영구 삭제됩니다.</source>
        <translation>Redaction mark added. Click &apos;Apply redactions&apos; to permanently remove the content.</translation>
    </message>
    <message>
        <source>이 위치에는 편집할 텍스트가 없습니다. 스캔 문서라면 먼저 OCR을 실행하세요.</source>
        <translation>There&apos;s no editable text here. If this is a scanned document, run OCR first.</translation>
    </message>
    <message>
        <source>글자를 고치지 못했습니다: %1</source>
        <translation>Couldn&apos;t fix the text: %1</translation>
    </message>
    <message>
        <source>텍스트를 편집하지 못했습니다: %1</source>
        <translation>Couldn&apos;t edit text: %1</translation>
    </message>
    <message>
        <source>문단을 편집하지 못했습니다: %1</source>
        <translation>Couldn&apos;t edit the paragraph: %1</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>인쇄</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>인쇄 중…</source>
        <translation>Printing…</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>열려 있는 문서의 파일에는 인쇄할 수 없습니다. 다른 파일을 고르세요.
%1</source>
        <translation>Can&apos;t print into a file an open document reads. Choose another file.
%1</translation>
    </message>
    <message>
        <source>인쇄를 시작할 수 없습니다. 프린터나 저장할 파일을 확인하세요.</source>
        <translation>Printing can&apos;t start. Check the printer or the file to save to.</translation>
    </message>
    <message>
        <source>인쇄를 마치지 못했습니다. 프린터나 저장할 파일을 확인하세요.</source>
        <translation>Printing couldn&apos;t finish. Check the printer or the file to save to.</translation>
    </message>
    <message numerus="yes">
        <source>다음 쪽을 그리지 못해 빈 쪽으로 인쇄했습니다: %1</source>
        <translation>
            <numerusform>This page couldn&apos;t be drawn and was printed blank: %1</numerusform>
            <numerusform>These pages couldn&apos;t be drawn and were printed blank: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>문서가 닫혀 인쇄를 멈췄습니다.</source>
        <translation>The document was closed, so printing stopped.</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>텍스트 상자</source>
        <translation>Text box</translation>
    </message>
    <message>
        <source>선</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>사각형</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>원</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>다각형</source>
        <translation>Polygon</translation>
    </message>
    <message>
        <source>꺾은선</source>
        <translation>Polyline</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>Highlighter</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>물결 밑줄</source>
        <translation>Squiggly underline</translation>
    </message>
    <message>
        <source>취소선</source>
        <translation>Strikethrough</translation>
    </message>
    <message>
        <source>가리기 표시</source>
        <translation>Mark for redaction</translation>
    </message>
    <message>
        <source>스탬프</source>
        <translation>Stamp</translation>
    </message>
    <message>
        <source>삽입 표시</source>
        <translation>Insert text mark</translation>
    </message>
    <message>
        <source>펜</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>첨부 파일</source>
        <translation>Attachments</translation>
    </message>
    <message>
        <source>주석</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>PFX 파일을 열 수 없습니다.</source>
        <translation>Cannot open the PFX file.</translation>
    </message>
    <message>
        <source>PFX 암호가 맞지 않거나 파일이 손상되었습니다.</source>
        <translation>The PFX password is wrong or the file is damaged.</translation>
    </message>
    <message>
        <source>서명할 인증서를 찾지 못했습니다.</source>
        <translation>No certificate to sign with was found.</translation>
    </message>
    <message>
        <source>인증서를 저장하지 못했습니다.</source>
        <translation>Could not save the certificate.</translation>
    </message>
    <message>
        <source>암호로 보호되지 않은 PFX 파일은 저장할 수 없습니다.</source>
        <translation>A PFX file not protected by a password cannot be stored.</translation>
    </message>
    <message>
        <source>필드</source>
        <translation>Field</translation>
    </message>
</context>
<context>
    <name>RecentFilesModel</name>
    <message>
        <source>방금 전</source>
        <translation>Just now</translation>
    </message>
    <message numerus="yes">
        <source>%n분 전</source>
        <translation>
            <numerusform>%n min ago</numerusform>
            <numerusform>%n min ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n시간 전</source>
        <translation>
            <numerusform>%n hr ago</numerusform>
            <numerusform>%n hr ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n일 전</source>
        <translation>
            <numerusform>%n day ago</numerusform>
            <numerusform>%n days ago</numerusform>
        </translation>
    </message>
    <message>
        <source>파일을 찾을 수 없습니다</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>열 수 없는 파일입니다</source>
        <translation>Can&apos;t be opened</translation>
    </message>
</context>
<context>
    <name>SaveProgressDialog</name>
    <message>
        <source>저장하는 중…</source>
        <translation>Saving…</translation>
    </message>
</context>
<context>
    <name>SearchModel</name>
    <message>
        <source>정규식 오류: %1</source>
        <translation>Regular expression error: %1</translation>
    </message>
</context>
<context>
    <name>SidePane</name>
    <message>
        <source>나란히 볼 문서</source>
        <translation>Document shown side by side</translation>
    </message>
    <message>
        <source>함께 스크롤</source>
        <translation>Sync scrolling</translation>
    </message>
    <message>
        <source>나란히 보기 닫기</source>
        <translation>Close side-by-side view</translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <source>뒤로</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>앞으로</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>이전 쪽</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>다음 쪽</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>쪽 번호</source>
        <translation>Page number</translation>
    </message>
    <message>
        <source>암호 보호됨</source>
        <translation>Password protected</translation>
    </message>
    <message>
        <source>저장하지 않은 변경 사항</source>
        <translation>Unsaved changes</translation>
    </message>
    <message>
        <source>축소</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>확대/축소 배율</source>
        <translation>Zoom level</translation>
    </message>
    <message>
        <source>확대</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>너비에 맞추기</source>
        <translation>Fit to width</translation>
    </message>
    <message>
        <source>페이지에 맞추기</source>
        <translation>Fit to page</translation>
    </message>
    <message>
        <source>두 쪽 보기</source>
        <translation>Two-page view</translation>
    </message>
</context>
<context>
    <name>Undo</name>
    <message>
        <source>이미지 글자 고치기</source>
        <translation>Edit text in image</translation>
    </message>
    <message>
        <source>이미지 글자 다시 고치기</source>
        <translation>Edit text in image again</translation>
    </message>
    <message>
        <source>문서 정보 변경</source>
        <translation>Change document properties</translation>
    </message>
    <message>
        <source>글꼴 최적화</source>
        <translation>Optimize fonts</translation>
    </message>
    <message>
        <source>텍스트 추가</source>
        <translation>Add Text</translation>
    </message>
    <message>
        <source>페이지 삭제</source>
        <translation>Delete page</translation>
    </message>
    <message>
        <source>페이지 복제</source>
        <translation>Duplicate page</translation>
    </message>
    <message>
        <source>페이지 이동</source>
        <translation>Move page</translation>
    </message>
    <message>
        <source>페이지 회전</source>
        <translation>Rotate pages</translation>
    </message>
    <message>
        <source>페이지 자르기</source>
        <translation>Crop pages</translation>
    </message>
    <message>
        <source>페이지 반으로 나누기</source>
        <translation>Split pages in half</translation>
    </message>
    <message>
        <source>빈 페이지 삽입</source>
        <translation>Insert blank page</translation>
    </message>
    <message>
        <source>파일 삽입</source>
        <translation>Insert file</translation>
    </message>
    <message>
        <source>페이지 번호</source>
        <translation>Page numbers</translation>
    </message>
    <message>
        <source>워터마크</source>
        <translation>Watermark</translation>
    </message>
    <message>
        <source>주석 이동</source>
        <translation>Move comment</translation>
    </message>
    <message>
        <source>주석 크기 조정</source>
        <translation>Resize comment</translation>
    </message>
    <message>
        <source>주석 속성 변경</source>
        <translation>Change comment properties</translation>
    </message>
    <message>
        <source>답글</source>
        <translation>Reply</translation>
    </message>
    <message>
        <source>검토 상태</source>
        <translation>Review status</translation>
    </message>
    <message>
        <source>회전</source>
        <translation>Rotate</translation>
    </message>
    <message>
        <source>주석 삭제</source>
        <translation>Delete comment</translation>
    </message>
    <message>
        <source>주석 평면화</source>
        <translation>Flatten comments</translation>
    </message>
    <message>
        <source>책갈피 추가</source>
        <translation>Add bookmark</translation>
    </message>
    <message>
        <source>책갈피 삭제</source>
        <translation>Delete bookmark</translation>
    </message>
    <message>
        <source>책갈피 옮기기</source>
        <translation>Move bookmark</translation>
    </message>
    <message>
        <source>책갈피 이름 바꾸기</source>
        <translation>Rename bookmark</translation>
    </message>
    <message>
        <source>책갈피 모양</source>
        <translation>Bookmark style</translation>
    </message>
    <message>
        <source>양식 칸 자동 만들기</source>
        <translation>Create detected fields</translation>
    </message>
    <message>
        <source>탭 순서</source>
        <translation>Tab order</translation>
    </message>
    <message>
        <source>양식 필드 속성</source>
        <translation>Field properties</translation>
    </message>
    <message>
        <source>필드 복제</source>
        <translation>Duplicate field</translation>
    </message>
    <message>
        <source>양식 필드 만들기</source>
        <translation>Create form fields</translation>
    </message>
    <message>
        <source>링크 만들기</source>
        <translation>Create link</translation>
    </message>
    <message>
        <source>양식 평면화</source>
        <translation>Flatten form</translation>
    </message>
    <message>
        <source>양식 초기화</source>
        <translation>Reset form</translation>
    </message>
    <message>
        <source>양식 입력</source>
        <translation>Fill form</translation>
    </message>
    <message>
        <source>양식 선택</source>
        <translation>Select form</translation>
    </message>
    <message>
        <source>개인정보 가리기 표시</source>
        <translation>Mark personal data for redaction</translation>
    </message>
    <message>
        <source>가리기 적용</source>
        <translation>Apply redactions</translation>
    </message>
    <message>
        <source>영역 지우기</source>
        <translation>Erase area</translation>
    </message>
    <message>
        <source>숨은 정보 제거</source>
        <translation>Remove hidden information</translation>
    </message>
    <message>
        <source>문단 편집</source>
        <translation>Edit paragraph</translation>
    </message>
    <message>
        <source>텍스트 편집</source>
        <translation>Edit text</translation>
    </message>
    <message>
        <source>텍스트 고치기</source>
        <translation>Fix text</translation>
    </message>
    <message>
        <source>링크 자동 만들기</source>
        <translation>Make links automatically</translation>
    </message>
    <message>
        <source>페이지 역순 정렬</source>
        <translation>Reverse page order</translation>
    </message>
    <message>
        <source>파일 첨부</source>
        <translation>Attach file</translation>
    </message>
    <message>
        <source>레이어 전환</source>
        <translation>Switch layer</translation>
    </message>
    <message>
        <source>간인</source>
        <translation>Tally seal</translation>
    </message>
    <message>
        <source>모든 쪽에 도장</source>
        <translation>Seal on every page</translation>
    </message>
    <message>
        <source>목차 자동 만들기</source>
        <translation>Auto-generate table of contents</translation>
    </message>
    <message>
        <source>흑백으로 바꾸기</source>
        <translation>Convert to grayscale</translation>
    </message>
    <message>
        <source>머리글/바닥글</source>
        <translation>Header/footer</translation>
    </message>
    <message>
        <source>길이 측정</source>
        <translation>Measure length</translation>
    </message>
    <message>
        <source>면적 측정</source>
        <translation>Measure area</translation>
    </message>
    <message>
        <source>둘레 측정</source>
        <translation>Measure perimeter</translation>
    </message>
    <message>
        <source>쪽 번호 체계</source>
        <translation>Page labels</translation>
    </message>
    <message>
        <source>스캔 보정</source>
        <translation>Scan enhancement</translation>
    </message>
    <message>
        <source>AI 작업</source>
        <translation>AI changes</translation>
    </message>
    <message>
        <source>AI 글쓰기</source>
        <translation>AI writing</translation>
    </message>
    <message>
        <source>찾아 바꾸기</source>
        <translation>Find and replace</translation>
    </message>
</context>
<context>
    <name>UpdateChecker</name>
    <message>
        <source>업데이트 정보를 읽지 못했습니다.</source>
        <translation>Couldn&apos;t read the update information.</translation>
    </message>
    <message>
        <source>업데이트 서버에 연결하지 못했습니다.</source>
        <translation>Couldn&apos;t connect to the update server.</translation>
    </message>
</context>
<context>
    <name>Undo</name>
    <message>
        <source>텍스트 상자</source>
        <translation>Text box</translation>
    </message>
    <message>
        <source>이미지 삽입</source>
        <translation>Insert image</translation>
    </message>
    <message>
        <source>펜</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>Highlighter</translation>
    </message>
    <message>
        <source>텍스트 표시</source>
        <translation>Mark text</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>가리기 표시</source>
        <translation>Mark for redaction</translation>
    </message>
    <message>
        <source>도형</source>
        <translation>Shapes</translation>
    </message>
</context>
<context>
    <name>QuestionDialog</name>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FileChoosers</name>
    <message>
        <source>지금 열려 있는 파일에는 저장할 수 없습니다. 다른 이름을 고르세요.</source>
        <translation>Can't save over a file that is open. Choose another name.</translation>
    </message>
    <message>
        <source>이미 있는 파일을 바꿀까요?</source>
        <translation>Replace the existing file?</translation>
    </message>
    <message>
        <source>'%1' 파일이 이미 있습니다. 바꾸면 지금 내용은 사라집니다.</source>
        <translation>'%1' already exists. Replacing it discards what it holds now.</translation>
    </message>
    <message>
        <source>바꾸기</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>새 PDF 문서</source>
        <translation>New PDF document</translation>
    </message>
    <message>
        <source>PDF 문서 (*.pdf)</source>
        <translation>PDF documents (*.pdf)</translation>
    </message>
    <message>
        <source>새 문서를 만들지 못했습니다</source>
        <translation>Couldn't create a new document</translation>
    </message>
    <message>
        <source>PDF로 바꿀 문서</source>
        <translation>Document to convert to PDF</translation>
    </message>
    <message>
        <source>문서 (*.doc *.docx *.rtf *.odt *.xls *.xlsx *.ods *.csv *.ppt *.pptx *.odp *.hwp *.hwpx)</source>
        <translation>Documents (*.doc *.docx *.rtf *.odt *.xls *.xlsx *.ods *.csv *.ppt *.pptx *.odp *.hwp *.hwpx)</translation>
    </message>
    <message>
        <source>비교할 파일 (새 버전)</source>
        <translation>File to compare (new version)</translation>
    </message>
    <message>
        <source>모든 파일 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>지원하는 모든 파일 (*.pdf *.cbz *.svg *.png *.jpg *.jpeg *.tif *.tiff *.bmp *.gif *.webp *.txt *.doc *.docx *.xls *.xlsx *.ppt *.pptx *.hwp *.hwpx)</source>
        <translation>All supported files (*.pdf *.cbz *.svg *.png *.jpg *.jpeg *.tif *.tiff *.bmp *.gif *.webp *.txt *.doc *.docx *.xls *.xlsx *.ppt *.pptx *.hwp *.hwpx)</translation>
    </message>
    <message>
        <source>이미지 (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.gif *.webp)</source>
        <translation>Images (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.gif *.webp)</translation>
    </message>
    <message>
        <source>다른 이름으로 저장</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>삽입할 파일 선택</source>
        <translation>Select file to insert</translation>
    </message>
    <message>
        <source>PDF와 이미지 (*.pdf *.png *.jpg *.jpeg *.tif *.tiff *.bmp *.webp)</source>
        <translation>PDF and images (*.pdf *.png *.jpg *.jpeg *.tif *.tiff *.bmp *.webp)</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>삽입하지 못했습니다: </source>
        <translation>Couldn't insert: </translation>
    </message>
    <message>
        <source>페이지 추출</source>
        <translation>Extract pages</translation>
    </message>
    <message>
        <source>이미지 선택</source>
        <translation>Select image</translation>
    </message>
    <message>
        <source>이미지 (*.png *.jpg *.jpeg *.bmp *.gif *.webp *.tif *.tiff)</source>
        <translation>Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp *.tif *.tiff)</translation>
    </message>
    <message numerus="yes">
        <source>%n쪽을 삽입했습니다</source>
        <translation>
            <numerusform>Inserted %n page</numerusform>
            <numerusform>Inserted %n pages</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n개 페이지를 새 파일로 저장했습니다</source>
        <translation>
            <numerusform>Saved %n page as a new file</numerusform>
            <numerusform>Saved %n pages as a new file</numerusform>
        </translation>
    </message>
    <message>
        <source>만들지 못했습니다: </source>
        <translation>Couldn&apos;t create: </translation>
    </message>
    <message>
        <source>_소책자</source>
        <translation>_booklet</translation>
    </message>
    <message>
        <source>소책자 PDF 저장</source>
        <translation>Save booklet PDF</translation>
    </message>
    <message>
        <source>_주석</source>
        <translation>_comments</translation>
    </message>
    <message>
        <source>주석 목록 저장</source>
        <translation>Save comment list</translation>
    </message>
    <message>
        <source>Excel용 CSV (*.csv)</source>
        <translation>CSV for Excel (*.csv)</translation>
    </message>
    <message>
        <source>텍스트 (*.txt)</source>
        <translation>Text (*.txt)</translation>
    </message>
    <message>
        <source>_%1쪽모아</source>
        <translation>_%1up</translation>
    </message>
    <message>
        <source>모아찍기 문서 저장</source>
        <translation>Save N-up document</translation>
    </message>
    <message>
        <source>소책자를 만드는 중입니다… %1%</source>
        <translation>Making the booklet… %1%</translation>
    </message>
    <message>
        <source>소책자를 만들었습니다. 양면 인쇄(짧은 쪽으로 넘김) 후 반으로 접으세요</source>
        <translation>Booklet created. Print double-sided (flip on short edge), then fold in half.</translation>
    </message>
    <message>
        <source>모아찍기 문서를 만드는 중입니다… %1%</source>
        <translation>Making the N-up document… %1%</translation>
    </message>
    <message numerus="yes">
        <source>한 장에 %n쪽씩 모은 PDF를 만들었습니다</source>
        <translation>
            <numerusform>Created a PDF with %n page per sheet.</numerusform>
            <numerusform>Created a PDF with %n pages per sheet.</numerusform>
        </translation>
    </message>
    <message>
        <source>주석 목록을 저장하는 중입니다… %1%</source>
        <translation>Saving the comment list… %1%</translation>
    </message>
    <message numerus="yes">
        <source>주석 %n개를 저장했습니다</source>
        <translation>
            <numerusform>Saved %n comment.</numerusform>
            <numerusform>Saved %n comments.</numerusform>
        </translation>
    </message>
    <message>
        <source>폴더 열기</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>합칠 파일 선택</source>
        <translation>Select files to merge</translation>
    </message>
    <message>
        <source>합친 문서 저장</source>
        <translation>Save merged document</translation>
    </message>
    <message>
        <source>PDF로 만들 이미지 선택 (여러 장 가능)</source>
        <translation>Select images to convert to PDF (multiple allowed)</translation>
    </message>
    <message>
        <source>이미지 (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.webp *.gif)</source>
        <translation>Images (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.webp *.gif)</translation>
    </message>
    <message>
        <source>만든 PDF 저장</source>
        <translation>Save created PDF</translation>
    </message>
    <message>
        <source>이미지를 저장할 폴더</source>
        <translation>Folder to save images</translation>
    </message>
    <message>
        <source>나눈 파일을 저장할 폴더</source>
        <translation>Folder for split files</translation>
    </message>
    <message>
        <source>_인쇄용</source>
        <translation>_print</translation>
    </message>
    <message>
        <source>내보내기</source>
        <translation>Export</translation>
    </message>
</context>
<context>
    <name>DocumentCommands</name>
    <message>
        <source>붙여 넣을 이미지가 없습니다</source>
        <translation>No image to paste</translation>
    </message>
    <message>
        <source>이 링크를 여시겠습니까?
%1</source>
        <translation>Open this link?
%1</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>열 수 없는 링크입니다: </source>
        <translation>Can't open link: </translation>
    </message>
    <message>
        <source>실행 취소</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>다시 실행</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>즐겨찾기는 저장된 파일에만 추가할 수 있습니다. 먼저 저장하세요.</source>
        <translation>Favourites can only be added to saved files. Save the file first.</translation>
    </message>
    <message>
        <source>%1쪽을 즐겨찾기에서 뺐습니다</source>
        <translation>Removed page %1 from favourites</translation>
    </message>
    <message>
        <source>%1쪽을 즐겨찾기에 추가했습니다</source>
        <translation>Added page %1 to favourites</translation>
    </message>
    <message>
        <source>즐겨찾기 보기</source>
        <translation>Show favourites</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>QR 코드 넣기</source>
        <translation>Insert QR code</translation>
    </message>
    <message>
        <source>웹 주소, 연락처, 계좌 안내 등 QR 코드로 만들 내용을 입력하세요. 넣을 위치를 클릭하거나 드래그합니다.</source>
        <translation>Enter the content for the QR code, such as a web address, contact info, or bank account details. Click or drag where you want to place it.</translation>
    </message>
    <message>
        <source>만들기</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>QR 코드</source>
        <translation>QR code</translation>
    </message>
    <message>
        <source>QR 코드를 만들지 못했습니다</source>
        <translation>Couldn't create the QR code</translation>
    </message>
    <message>
        <source>현재 위치로 책갈피 추가</source>
        <translation>Add bookmark at current view</translation>
    </message>
    <message>
        <source>%1쪽의 지금 보이는 위치와 배율(%2%)로 이동하는 책갈피를 만듭니다</source>
        <translation>Creates a bookmark that goes to the visible spot on page %1 at the current zoom (%2%)</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>추가</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>주석을 페이지에 고정했습니다</source>
        <translation>Comments flattened onto the page.</translation>
    </message>
    <message numerus="yes">
        <source>%n개 페이지를 삭제했습니다</source>
        <translation>
            <numerusform>Deleted %n page</numerusform>
            <numerusform>Deleted %n pages</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n개 페이지를 %1개로 나눴습니다</source>
        <translation>
            <numerusform>Split %n page into %1</numerusform>
            <numerusform>Split %n pages into %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n개 페이지를 복제했습니다</source>
        <translation>
            <numerusform>Duplicated %n page</numerusform>
            <numerusform>Duplicated %n pages</numerusform>
        </translation>
    </message>
    <message>
        <source>페이지 순서를 거꾸로 바꿨습니다</source>
        <translation>Reversed the page order</translation>
    </message>
    <message>
        <source>링크로 만들 새 웹 주소가 없습니다</source>
        <translation>No new web addresses to turn into links</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>빈 페이지가 없습니다</source>
        <translation>There are no blank pages</translation>
    </message>
    <message>
        <source>모든 페이지가 비어 있어 삭제하지 않았습니다</source>
        <translation>Every page is blank, so none were removed</translation>
    </message>
    <message numerus="yes">
        <source>빈 페이지 %n개를 삭제했습니다 (%1쪽)</source>
        <translation>
            <numerusform>Removed %n blank page (page %1)</numerusform>
            <numerusform>Removed %n blank pages (pages %1)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>웹 주소 %n개를 링크로 만들었습니다</source>
        <translation>
            <numerusform>Turned %n web address into a link</numerusform>
            <numerusform>Turned %n web addresses into links</numerusform>
        </translation>
    </message>
    <message>
        <source>빈 페이지를 찾는 중입니다… %1%</source>
        <translation>Looking for blank pages… %1%</translation>
    </message>
    <message>
        <source>웹 주소를 찾는 중입니다… %1%</source>
        <translation>Looking for web addresses… %1%</translation>
    </message>
    <message>
        <source>첨부 파일을 저장했습니다</source>
        <translation>Attachment saved.</translation>
    </message>
    <message>
        <source>폴더 열기</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>저장하지 못했습니다</source>
        <translation>Couldn&apos;t save.</translation>
    </message>
    <message numerus="yes">
        <source>제목 %n개로 목차를 만들었습니다</source>
        <translation>
            <numerusform>Created bookmarks from %n heading.</numerusform>
            <numerusform>Created bookmarks from %n headings.</numerusform>
        </translation>
    </message>
    <message>
        <source>흑백으로 바꾸는 중입니다… %1%</source>
        <translation>Converting to grayscale… %1%</translation>
    </message>
    <message>
        <source>문서를 흑백으로 바꿨습니다</source>
        <translation>Converted the document to grayscale</translation>
    </message>
    <message>
        <source>제목을 찾는 중입니다… %1%</source>
        <translation>Looking for headings… %1%</translation>
    </message>
    <message>
        <source>머리글/바닥글을 넣는 중입니다… %1%</source>
        <translation>Adding the header/footer… %1%</translation>
    </message>
    <message>
        <source>머리글/바닥글을 넣었습니다</source>
        <translation>Header/footer added</translation>
    </message>
    <message>
        <source>워터마크를 넣었습니다</source>
        <translation>Watermark added.</translation>
    </message>
    <message>
        <source>페이지 번호를 넣었습니다</source>
        <translation>Page numbers added.</translation>
    </message>
    <message>
        <source>워터마크를 넣는 중입니다… %1%</source>
        <translation>Adding the watermark… %1%</translation>
    </message>
    <message>
        <source>페이지 번호를 넣는 중입니다… %1%</source>
        <translation>Adding page numbers… %1%</translation>
    </message>
</context>
<context>
    <name>CommandTable</name>
    <message>
        <source>열기</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>다른 이름으로 저장</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>인쇄</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>검색</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>페이지로 이동</source>
        <translation>Go to page</translation>
    </message>
    <message>
        <source>텍스트 추가</source>
        <translation>Add text</translation>
    </message>
    <message>
        <source>이미지 추가</source>
        <translation>Add image</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>Highlighter</translation>
    </message>
    <message>
        <source>펜으로 그리기</source>
        <translation>Draw with pen</translation>
    </message>
    <message>
        <source>메모 추가</source>
        <translation>Add note</translation>
    </message>
    <message>
        <source>텍스트 상자</source>
        <translation>Text box</translation>
    </message>
    <message>
        <source>사각형</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>화살표</source>
        <translation>Arrow</translation>
    </message>
    <message>
        <source>페이지 구성</source>
        <translation>Organize pages</translation>
    </message>
    <message>
        <source>페이지 회전 (시계 방향)</source>
        <translation>Rotate pages (clockwise)</translation>
    </message>
    <message>
        <source>페이지 삭제</source>
        <translation>Delete page</translation>
    </message>
    <message>
        <source>빈 페이지 삽입</source>
        <translation>Insert blank page</translation>
    </message>
    <message>
        <source>페이지 복제</source>
        <translation>Duplicate page</translation>
    </message>
    <message>
        <source>즐겨찾기에 이 쪽 추가/해제</source>
        <translation>Add/remove this page in favourites</translation>
    </message>
    <message>
        <source>즐겨찾기 보기</source>
        <translation>Show favourites</translation>
    </message>
    <message>
        <source>Kestrel를 기본 PDF 프로그램으로 설정</source>
        <translation>Make Kestrel the default PDF app</translation>
    </message>
    <message>
        <source>인쇄 미리보기 (오버프린트) 켜기/끄기</source>
        <translation>Print preview (overprint) on/off</translation>
    </message>
    <message>
        <source>페이지 좌우 반으로 나누기 (모아찍기 분리)</source>
        <translation>Split pages left/right (2-up scans)</translation>
    </message>
    <message>
        <source>페이지 위아래 반으로 나누기</source>
        <translation>Split pages top/bottom</translation>
    </message>
    <message>
        <source>파일 위치 열기</source>
        <translation>Open file location</translation>
    </message>
    <message>
        <source>파일 경로 복사</source>
        <translation>Copy file path</translation>
    </message>
    <message>
        <source>경로를 복사했습니다</source>
        <translation>Path copied</translation>
    </message>
    <message>
        <source>QR 코드 넣기</source>
        <translation>Insert QR code</translation>
    </message>
    <message>
        <source>두 문서 나란히 보기</source>
        <translation>View two documents side by side</translation>
    </message>
    <message>
        <source>새 빈 문서 만들기</source>
        <translation>Create new blank document</translation>
    </message>
    <message>
        <source>자동 스크롤</source>
        <translation>Auto scroll</translation>
    </message>
    <message>
        <source>다른 파일 삽입</source>
        <translation>Insert from file</translation>
    </message>
    <message>
        <source>페이지 추출</source>
        <translation>Extract pages</translation>
    </message>
    <message>
        <source>암호 해제</source>
        <translation>Remove password</translation>
    </message>
    <message>
        <source>주석 평면화</source>
        <translation>Flatten comments</translation>
    </message>
    <message>
        <source>주석을 페이지에 고정했습니다</source>
        <translation>Comments flattened onto the page.</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>너비에 맞추기</source>
        <translation>Fit to width</translation>
    </message>
    <message>
        <source>페이지에 맞추기</source>
        <translation>Fit to page</translation>
    </message>
    <message>
        <source>실제 크기 (100%)</source>
        <translation>Actual size (100%)</translation>
    </message>
    <message>
        <source>두 쪽 보기</source>
        <translation>Two-page view</translation>
    </message>
    <message>
        <source>연속 스크롤</source>
        <translation>Continuous scroll</translation>
    </message>
    <message>
        <source>프레젠테이션</source>
        <translation>Presentation</translation>
    </message>
    <message>
        <source>야간 모드 (문서 어둡게)</source>
        <translation>Night mode (darken document)</translation>
    </message>
    <message>
        <source>테마: 라이트</source>
        <translation>Theme: Light</translation>
    </message>
    <message>
        <source>테마: 다크</source>
        <translation>Theme: Dark</translation>
    </message>
    <message>
        <source>테마: 시스템 설정</source>
        <translation>Theme: System</translation>
    </message>
    <message>
        <source>뒤로</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>앞으로</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>구름 테두리 사각형</source>
        <translation>Cloud rectangle</translation>
    </message>
    <message>
        <source>문서 비교</source>
        <translation>Compare documents</translation>
    </message>
    <message>
        <source>Office·한글 파일을 PDF로</source>
        <translation>Office/Hangul (HWP) files to PDF</translation>
    </message>
    <message>
        <source>설정</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>단축키 보기</source>
        <translation>Show keyboard shortcuts</translation>
    </message>
    <message>
        <source>Kestrel 정보</source>
        <translation>About Kestrel</translation>
    </message>
    <message>
        <source>책갈피 추가</source>
        <translation>Add bookmark</translation>
    </message>
    <message>
        <source>현재 위치로 책갈피 추가</source>
        <translation>Add bookmark at current view</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>추가</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>링크 만들기</source>
        <translation>Create link</translation>
    </message>
    <message>
        <source>양식: 텍스트 칸 만들기</source>
        <translation>Form: Create text field</translation>
    </message>
    <message>
        <source>양식: 체크박스 만들기</source>
        <translation>Form: Create checkbox</translation>
    </message>
    <message>
        <source>양식 초기화</source>
        <translation>Reset form</translation>
    </message>
    <message>
        <source>양식 평면화</source>
        <translation>Flatten form</translation>
    </message>
    <message>
        <source>양식을 페이지에 고정했습니다</source>
        <translation>Form flattened onto the page.</translation>
    </message>
    <message>
        <source>양식: 필드 속성</source>
        <translation>Forms: field properties</translation>
    </message>
    <message>
        <source>양식: 탭 순서</source>
        <translation>Forms: tab order</translation>
    </message>
    <message>
        <source>양식: 칸 자동 인식</source>
        <translation>Forms: detect fields</translation>
    </message>
    <message>
        <source>영역 지우기 (글자·도장·그림을 깨끗이)</source>
        <translation>Erase area (text, seals, pictures)</translation>
    </message>
    <message>
        <source>지울 곳을 드래그해서 감싸 주세요</source>
        <translation>Drag around what to erase</translation>
    </message>
    <message>
        <source>영역 캡처 (이미지로 복사)</source>
        <translation>Capture area (copy as image)</translation>
    </message>
    <message>
        <source>현재 쪽을 이미지로 복사</source>
        <translation>Copy current page as image</translation>
    </message>
    <message>
        <source>현재 쪽을 이미지로 복사했습니다</source>
        <translation>Copied the current page as an image.</translation>
    </message>
    <message>
        <source>개인정보 자동 가리기 (주민번호·전화·계좌)</source>
        <translation>Auto-redact personal info (resident registration no., phone, account)</translation>
    </message>
    <message>
        <source>숨은 정보 완전 제거</source>
        <translation>Remove all hidden information</translation>
    </message>
    <message>
        <source>가리기 (영역 표시)</source>
        <translation>Redact (mark area)</translation>
    </message>
    <message>
        <source>가리기 적용</source>
        <translation>Apply redactions</translation>
    </message>
    <message>
        <source>텍스트 직접 편집</source>
        <translation>Edit text directly</translation>
    </message>
    <message>
        <source>찾아 바꾸기</source>
        <translation>Find and replace</translation>
    </message>
    <message>
        <source>웹 주소를 링크로 만들기</source>
        <translation>Convert web addresses to links</translation>
    </message>
    <message>
        <source>빈 페이지 자동 삭제</source>
        <translation>Remove blank pages</translation>
    </message>
    <message>
        <source>페이지 역순 정렬</source>
        <translation>Reverse page order</translation>
    </message>
    <message>
        <source>레이어 보기</source>
        <translation>Show layers</translation>
    </message>
    <message>
        <source>파일 첨부</source>
        <translation>Attach file</translation>
    </message>
    <message>
        <source>서명 넣기</source>
        <translation>Add signature</translation>
    </message>
    <message>
        <source>도장 만들기</source>
        <translation>Create seal (stamp)</translation>
    </message>
    <message>
        <source>도장 바꾸기 (기존 도장과 (인)을 지우고 새로 찍기)</source>
        <translation>Replace seal (erase the old seal and &quot;(Seal)&quot;, stamp a new one)</translation>
    </message>
    <message>
        <source>지울 도장과 (인) 글자를 드래그해서 감싸 주세요</source>
        <translation>Drag around the seal and its &quot;(Seal)&quot; mark to erase</translation>
    </message>
    <message>
        <source>간인 찍기 · 모든 쪽에 도장</source>
        <translation>Apply tally seal · Seal on all pages (stamp every page)</translation>
    </message>
    <message>
        <source>인증서로 디지털 서명</source>
        <translation>Digitally sign with certificate</translation>
    </message>
    <message>
        <source>서명 확인</source>
        <translation>Verify signatures</translation>
    </message>
    <message>
        <source>흑백으로 바꾸기</source>
        <translation>Convert to grayscale</translation>
    </message>
    <message>
        <source>목차 자동 만들기</source>
        <translation>Auto-generate table of contents</translation>
    </message>
    <message>
        <source>소책자 만들기 (반 접어 인쇄)</source>
        <translation>Create booklet (fold in half)</translation>
    </message>
    <message>
        <source>페이지 크기 통일 (A4 등)</source>
        <translation>Normalize page size (A4, etc.)</translation>
    </message>
    <message>
        <source>모아찍기: 한 장에 2쪽</source>
        <translation>N-up: 2 pages per sheet</translation>
    </message>
    <message>
        <source>모아찍기: 한 장에 4쪽</source>
        <translation>N-up: 4 pages per sheet</translation>
    </message>
    <message>
        <source>주석 목록 내보내기 (Excel/텍스트)</source>
        <translation>Export comment list (Excel/text)</translation>
    </message>
    <message>
        <source>압축하여 용량 줄이기</source>
        <translation>Compress to reduce file size</translation>
    </message>
    <message>
        <source>암호 설정</source>
        <translation>Set password</translation>
    </message>
    <message>
        <source>워터마크 추가</source>
        <translation>Add watermark</translation>
    </message>
    <message>
        <source>페이지 번호 추가</source>
        <translation>Add page numbers</translation>
    </message>
    <message>
        <source>문서 속성</source>
        <translation>Document properties</translation>
    </message>
    <message>
        <source>쪽 번호 체계</source>
        <translation>Page labels</translation>
    </message>
    <message>
        <source>머리글/바닥글</source>
        <translation>Header/footer</translation>
    </message>
    <message>
        <source>베이츠 번호</source>
        <translation>Bates numbering</translation>
    </message>
    <message>
        <source>길이 측정</source>
        <translation>Measure length</translation>
    </message>
    <message>
        <source>면적 측정</source>
        <translation>Measure area</translation>
    </message>
    <message>
        <source>둘레 측정</source>
        <translation>Measure perimeter</translation>
    </message>
    <message>
        <source>측정 축척 설정</source>
        <translation>Measurement scale</translation>
    </message>
    <message>
        <source>이미지를 PDF로 만들기</source>
        <translation>Convert images to PDF</translation>
    </message>
    <message>
        <source>여러 파일 일괄 처리</source>
        <translation>Batch process multiple files</translation>
    </message>
    <message>
        <source>책갈피(목차)별로 나누기</source>
        <translation>Split by bookmarks</translation>
    </message>
    <message>
        <source>용량별로 나누기 (10MB씩)</source>
        <translation>Split by size (10MB each)</translation>
    </message>
    <message>
        <source>파일 합치기</source>
        <translation>Merge files</translation>
    </message>
    <message>
        <source>문서 나누기</source>
        <translation>Split document</translation>
    </message>
    <message>
        <source>이미지 모두 추출</source>
        <translation>Extract all images</translation>
    </message>
    <message>
        <source>영역 글자 인식 (이미지 속 글자를 텍스트로)</source>
        <translation>Recognize text in an area (text in pictures as text)</translation>
    </message>
    <message>
        <source>이 쪽 글자 읽기 (OCR)</source>
        <translation>Read the text on this page (OCR)</translation>
    </message>
    <message>
        <source>스캔 문서 보정 (기울기·배경)</source>
        <translation>Enhance scanned document (deskew, background)</translation>
    </message>
    <message>
        <source>이미지 글자 고치기 (사진·스캔 속 글자 수정)</source>
        <translation>Edit text in image (photos and scans)</translation>
    </message>
    <message>
        <source>고칠 글자를 드래그해서 감싸 주세요</source>
        <translation>Drag a box around the text to change</translation>
    </message>
    <message>
        <source>표를 Excel로 내보내기</source>
        <translation>Export tables to Excel</translation>
    </message>
    <message>
        <source>PowerPoint로 변환</source>
        <translation>Convert to PowerPoint</translation>
    </message>
    <message>
        <source>인쇄용 PDF (글자 아웃라인)</source>
        <translation>Print PDF (text to outlines)</translation>
    </message>
    <message>
        <source>Word로 변환</source>
        <translation>Convert to Word</translation>
    </message>
    <message>
        <source>이미지로 변환 (PNG)</source>
        <translation>Convert to image (PNG)</translation>
    </message>
    <message>
        <source>텍스트로 변환</source>
        <translation>Convert to text</translation>
    </message>
    <message>
        <source>ODT로 변환</source>
        <translation>Convert to ODT</translation>
    </message>
    <message>
        <source>HTML로 변환</source>
        <translation>Convert to HTML</translation>
    </message>
    <message>
        <source>글자 인식 (OCR)</source>
        <translation>Text recognition (OCR)</translation>
    </message>
    <message>
        <source>소리 내어 읽기</source>
        <translation>Read aloud</translation>
    </message>
    <message>
        <source>AI 설정 (Claude·ChatGPT·Gemini·로컬)</source>
        <translation>AI Settings (Claude, ChatGPT, Gemini, local)</translation>
    </message>
    <message>
        <source>AI 도우미 열기 (문서에 질문하기)</source>
        <translation>Open AI Assistant (ask the document)</translation>
    </message>
    <message>
        <source>AI로 문서 요약</source>
        <translation>Summarize document with AI</translation>
    </message>
    <message>
        <source>요약</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>AI로 핵심 정리 (기한·금액·당사자)</source>
        <translation>Key points with AI (dates, amounts, parties)</translation>
    </message>
    <message>
        <source>핵심 정리</source>
        <translation>Key points</translation>
    </message>
    <message>
        <source>PDF/A로 변환 (보관용 사본)</source>
        <translation>Convert to PDF/A (archival copy)</translation>
    </message>
</context>
<context>
    <name>ModeBar</name>
    <message>
        <source>보기</source>
        <translation>View</translation>
    </message>
    <message>
        <source>주석</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>편집</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>페이지</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>양식</source>
        <translation>Forms</translation>
    </message>
    <message>
        <source>서명</source>
        <translation>Signature</translation>
    </message>
    <message>
        <source>보호</source>
        <translation>Protect</translation>
    </message>
    <message>
        <source>변환</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>도구</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>실행 취소: </source>
        <translation>Undo: </translation>
    </message>
    <message>
        <source>실행 취소</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>다시 실행</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>인쇄</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>찾기</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>더 보기</source>
        <translation>More</translation>
    </message>
    <message>
        <source>열기…</source>
        <translation>Open…</translation>
    </message>
    <message>
        <source>다른 이름으로 저장…</source>
        <translation>Save as…</translation>
    </message>
    <message>
        <source>폴더에서 보기</source>
        <translation>Show in folder</translation>
    </message>
    <message>
        <source>경로 복사</source>
        <translation>Copy path</translation>
    </message>
    <message>
        <source>경로를 복사했습니다</source>
        <translation>Path copied</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Kestrel 정보</source>
        <translation>About Kestrel</translation>
    </message>
    <message>
        <source>압축하여 저장…</source>
        <translation>Compress and save…</translation>
    </message>
    <message>
        <source>암호로 보호…</source>
        <translation>Protect with password…</translation>
    </message>
    <message>
        <source>문서 속성</source>
        <translation>Document properties</translation>
    </message>
    <message>
        <source>AI 도우미 · 요약, 질문, 번역</source>
        <translation>AI Assistant · summarize, ask, translate</translation>
    </message>
</context>
<context>
    <name>UpdateBanner</name>
    <message>
        <source>새 버전 v%1이 나왔습니다</source>
        <translation>New version v%1 is available</translation>
    </message>
    <message>
        <source>나중에 (다음에 켤 때 다시 알림)</source>
        <translation>Later (remind me next time)</translation>
    </message>
    <message>
        <source>지금 쓰시는 버전은 v%1입니다.</source>
        <translation>You're using v%1.</translation>
    </message>
    <message>
        <source>이 버전 건너뛰기</source>
        <translation>Skip this version</translation>
    </message>
    <message>
        <source>알림 끄기</source>
        <translation>Turn off notices</translation>
    </message>
    <message>
        <source>새 버전 알림을 껐습니다. 설정 &gt; 업데이트에서 다시 켤 수 있습니다.</source>
        <translation>New-version notices are off. Turn them back on in Settings &gt; Updates.</translation>
    </message>
    <message>
        <source>받기</source>
        <translation>Get it</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>파일 열기</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>기능 검색, 페이지 이동…</source>
        <translation>Search features, go to page…</translation>
    </message>
    <message>
        <source>라이트 테마</source>
        <translation>Light theme</translation>
    </message>
    <message>
        <source>다크 테마</source>
        <translation>Dark theme</translation>
    </message>
    <message>
        <source>최소화</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>이전 크기로 복원</source>
        <translation>Restore down</translation>
    </message>
    <message>
        <source>최대화</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>창 닫기</source>
        <translation>Close window</translation>
    </message>
    <message>
        <source>다른 탭 모두 닫기</source>
        <translation>Close other tabs</translation>
    </message>
    <message>
        <source>오른쪽 탭 모두 닫기</source>
        <translation>Close tabs to the right</translation>
    </message>
    <message>
        <source>모든 탭 닫기</source>
        <translation>Close all tabs</translation>
    </message>
    <message>
        <source>맨 앞으로 이동</source>
        <translation>Move to front</translation>
    </message>
    <message>
        <source>맨 뒤로 이동</source>
        <translation>Move to end</translation>
    </message>
    <message>
        <source>파일 경로 복사</source>
        <translation>Copy file path</translation>
    </message>
    <message>
        <source>폴더에서 보기</source>
        <translation>Show in folder</translation>
    </message>
    <message>
        <source>설정</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>모든 탭</source>
        <translation>All tabs</translation>
    </message>
</context>
<context>
    <name>SelectionBar</name>
    <message>
        <source>복사</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>복사했습니다</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>Highlighter</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>취소선</source>
        <translation>Strikethrough</translation>
    </message>
    <message>
        <source>이 문서에서 찾기</source>
        <translation>Find in this document</translation>
    </message>
    <message>
        <source>웹에서 번역</source>
        <translation>Translate on the web</translation>
    </message>
    <message>
        <source>가리기 표시</source>
        <translation>Mark for redaction</translation>
    </message>
    <message>
        <source>이 글자를 문서 전체에서 바꾸기</source>
        <translation>Replace this text throughout the document</translation>
    </message>
    <message>
        <source>AI에게 묻기 (설명·번역·요약)</source>
        <translation>Ask AI (explain, translate, summarize)</translation>
    </message>
    <message>
        <source>쉽게 설명해 줘</source>
        <translation>Explain in plain words</translation>
    </message>
    <message>
        <source>한국어로 번역</source>
        <translation>Translate to Korean</translation>
    </message>
    <message>
        <source>영어로 번역</source>
        <translation>Translate to English</translation>
    </message>
    <message>
        <source>짧게 요약</source>
        <translation>Short summary</translation>
    </message>
</context>
<context>
    <name>PageContextMenu</name>
    <message>
        <source>복사</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>Highlighter</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>이미지 붙여넣기</source>
        <translation>Paste image</translation>
    </message>
    <message>
        <source>주석 삭제</source>
        <translation>Delete comment</translation>
    </message>
    <message>
        <source>이 쪽 텍스트 모두 선택</source>
        <translation>Select all text on this page</translation>
    </message>
    <message>
        <source>메모 추가</source>
        <translation>Add note</translation>
    </message>
    <message>
        <source>쪽 회전</source>
        <translation>Rotate page</translation>
    </message>
    <message>
        <source>인쇄…</source>
        <translation>Print…</translation>
    </message>
    <message>
        <source>이 쪽에 책갈피 추가</source>
        <translation>Add bookmark to this page</translation>
    </message>
    <message>
        <source>책갈피 추가</source>
        <translation>Add bookmark</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>추가</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>가리기 표시</source>
        <translation>Mark for redaction</translation>
    </message>
    <message>
        <source>영역 캡처</source>
        <translation>Capture area</translation>
    </message>
    <message>
        <source>이 쪽을 이미지로 복사</source>
        <translation>Copy this page as image</translation>
    </message>
    <message>
        <source>현재 쪽을 이미지로 복사했습니다</source>
        <translation>Copied the current page as an image.</translation>
    </message>
    <message>
        <source>문서 전체에서 바꾸기…</source>
        <translation>Replace throughout the document…</translation>
    </message>
    <message>
        <source>텍스트 편집</source>
        <translation>Edit text</translation>
    </message>
    <message>
        <source>영역 글자 인식</source>
        <translation>Recognize text in area</translation>
    </message>
    <message>
        <source>이미지 글자 고치기</source>
        <translation>Edit text in image</translation>
    </message>
    <message>
        <source>고칠 글자를 드래그해서 감싸 주세요</source>
        <translation>Drag a box around the text to change</translation>
    </message>
    <message>
        <source>여기서부터 읽기</source>
        <translation>Read from here</translation>
    </message>
    <message>
        <source>AI로 설명</source>
        <translation>Explain with AI</translation>
    </message>
    <message>
        <source>AI로 번역 (한국어)</source>
        <translation>Translate with AI (Korean)</translation>
    </message>
</context>
<context>
    <name>InlineTextEditor</name>
    <message>
        <source>쓰지 못한 글을 클립보드에 복사했습니다</source>
        <translation>Copied the text that couldn&apos;t be written to the clipboard</translation>
    </message>
    <message>
        <source>쓰지 못한 글을 클립보드에 복사했습니다: %1</source>
        <translation>Copied the text that couldn&apos;t be written to the clipboard: %1</translation>
    </message>
    <message>
        <source>메모를 입력하세요</source>
        <translation>Enter a note</translation>
    </message>
    <message>
        <source>내용</source>
        <translation>Content</translation>
    </message>
    <message>
        <source>입력할 글</source>
        <translation>Text to enter</translation>
    </message>
    <message>
        <source>끌어서 옮기기</source>
        <translation>Drag to move</translation>
    </message>
    <message>
        <source>크기 조절</source>
        <translation>Resize</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Ctrl+Enter 적용 · Esc 취소</source>
        <translation>Ctrl+Enter to apply · Esc to cancel</translation>
    </message>
    <message>
        <source>Enter 적용 · Esc 취소</source>
        <translation>Enter to apply · Esc to cancel</translation>
    </message>
</context>
<context>
    <name>AnnotationBar</name>
    <message>
        <source>노랑</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>연두</source>
        <translation>Light green</translation>
    </message>
    <message>
        <source>하늘색</source>
        <translation>Sky blue</translation>
    </message>
    <message>
        <source>분홍</source>
        <translation>Pink</translation>
    </message>
    <message>
        <source>검정</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>파랑</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>빨강</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>초록</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>주황</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>왼쪽으로 15° (Shift+[ · [는 1°)</source>
        <translation>15° left (Shift+[ · [ for 1°)</translation>
    </message>
    <message>
        <source>오른쪽으로 15° (Shift+] · ]는 1°)</source>
        <translation>15° right (Shift+] · ] for 1°)</translation>
    </message>
    <message>
        <source>내용 편집</source>
        <translation>Edit content</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>OutlinePanel</name>
    <message>
        <source>모두 펼치기</source>
        <translation>Expand all</translation>
    </message>
    <message>
        <source>모두 접기</source>
        <translation>Collapse all</translation>
    </message>
    <message>
        <source>목차 목록</source>
        <translation>Bookmark list</translation>
    </message>
    <message>
        <source>접기</source>
        <translation>Collapse</translation>
    </message>
    <message>
        <source>펼치기</source>
        <translation>Expand</translation>
    </message>
    <message>
        <source>이 문서에는 목차가 없습니다</source>
        <translation>This document has no bookmarks</translation>
    </message>
    <message>
        <source>책갈피</source>
        <translation>Bookmark</translation>
    </message>
    <message>
        <source>현재 위치로 책갈피 추가 (보이는 위치와 배율)</source>
        <translation>Add bookmark at current view (position and zoom)</translation>
    </message>
    <message>
        <source>책갈피 추가</source>
        <translation>Add bookmark</translation>
    </message>
    <message>
        <source>%1쪽에 책갈피를 만듭니다</source>
        <translation>Creates a bookmark on page %1</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>추가</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>책갈피 이름 바꾸기</source>
        <translation>Rename bookmark</translation>
    </message>
    <message>
        <source>이름 바꾸기</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>굵게</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>기울임</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>색</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>책갈피 목록이 바뀌었습니다. 다시 시도하세요.</source>
        <translation>The bookmarks changed; try again.</translation>
    </message>
</context>
<context>
    <name>SidePanel</name>
    <message>
        <source>페이지</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>목차</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>즐겨찾기</source>
        <translation>Favourites</translation>
    </message>
    <message>
        <source>찾기</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>주석</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>첨부</source>
        <translation>Attach</translation>
    </message>
    <message>
        <source>서명</source>
        <translation>Signature</translation>
    </message>
    <message>
        <source>비교</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>레이어</source>
        <translation>Layers</translation>
    </message>
    <message>
        <source>패널 닫기</source>
        <translation>Close panel</translation>
    </message>
</context>
<context>
    <name>ThumbnailPanel</name>
    <message>
        <source>%1쪽을 즐겨찾기에서 뺐습니다</source>
        <translation>Removed page %1 from favourites</translation>
    </message>
    <message>
        <source>%1쪽을 즐겨찾기에 추가했습니다</source>
        <translation>Added page %1 to favourites</translation>
    </message>
    <message>
        <source>페이지 목록</source>
        <translation>Page list</translation>
    </message>
    <message>
        <source>오른쪽으로 회전</source>
        <translation>Rotate right</translation>
    </message>
    <message>
        <source>왼쪽으로 회전</source>
        <translation>Rotate left</translation>
    </message>
    <message>
        <source>즐겨찾기에서 빼기</source>
        <translation>Remove from favourites</translation>
    </message>
    <message>
        <source>이 쪽 즐겨찾기에 추가</source>
        <translation>Add this page to favourites</translation>
    </message>
    <message>
        <source>뒤에 빈 페이지 삽입</source>
        <translation>Insert blank page after</translation>
    </message>
    <message>
        <source>이 페이지 추출…</source>
        <translation>Extract this page…</translation>
    </message>
    <message>
        <source>좌우 반으로 나누기</source>
        <translation>Split left/right</translation>
    </message>
    <message>
        <source>페이지 삭제</source>
        <translation>Delete page</translation>
    </message>
    <message numerus="yes">
        <source>선택한 %n개 페이지 추출…</source>
        <translation>
            <numerusform>Extract %n selected page…</numerusform>
            <numerusform>Extract %n selected pages…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>선택한 %n개 페이지 삭제</source>
        <translation>
            <numerusform>Delete %n selected page</numerusform>
            <numerusform>Delete %n selected pages</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FavoritesPanel</name>
    <message>
        <source>이 문서</source>
        <translation>This document</translation>
    </message>
    <message>
        <source>다른 문서</source>
        <translation>Other documents</translation>
    </message>
    <message>
        <source>이 쪽 즐겨찾기 해제</source>
        <translation>Remove this page from favourites</translation>
    </message>
    <message>
        <source>이 쪽을 즐겨찾기에 추가</source>
        <translation>Add this page to favourites</translation>
    </message>
    <message>
        <source>즐겨찾기가 없습니다.
자주 보는 쪽에서 Ctrl+D를 누르면 여기에 모아 두고, 나중에 바로 그 쪽을 열 수 있습니다.</source>
        <translation>No favourites yet.
Press Ctrl+D on a page you often read to keep it here and open it directly later.</translation>
    </message>
    <message>
        <source>즐겨찾기 목록</source>
        <translation>Favourites list</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>p. %1</translation>
    </message>
    <message>
        <source>이름 바꾸기</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>즐겨찾기 이름</source>
        <translation>Favourite name</translation>
    </message>
    <message>
        <source>목록에 보일 이름을 정하세요.</source>
        <translation>Choose the name shown in the list.</translation>
    </message>
    <message>
        <source>바꾸기</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>즐겨찾기에서 빼기</source>
        <translation>Remove from favourites</translation>
    </message>
</context>
<context>
    <name>StartPage</name>
    <message>
        <source>열기</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>고정 해제</source>
        <translation>Unpin</translation>
    </message>
    <message>
        <source>맨 앞에 고정</source>
        <translation>Pin to front</translation>
    </message>
    <message>
        <source>폴더에서 보기</source>
        <translation>Show in folder</translation>
    </message>
    <message>
        <source>목록에서 제거</source>
        <translation>Remove from list</translation>
    </message>
    <message>
        <source>안녕하세요, %1님</source>
        <translation>Hello, %1</translation>
    </message>
    <message>
        <source>오늘은 어떤 문서를 다룰까요?</source>
        <translation>What will you work on today?</translation>
    </message>
    <message>
        <source>팁: &lt;b&gt;Ctrl+K&lt;/b&gt;를 누르고 하고 싶은 일을 쓰세요. &quot;회전&quot;, &quot;다크&quot;, &quot;ㅎㅈ&quot;처럼 초성만 써도 찾습니다.</source>
        <translation>Tip: press &lt;b&gt;Ctrl+K&lt;/b&gt; and type what you want to do, e.g. &quot;rotate&quot;, &quot;dark&quot; or &quot;print&quot;.</translation>
    </message>
    <message>
        <source>해 보기</source>
        <translation>Try it</translation>
    </message>
    <message>
        <source>다시 보지 않기</source>
        <translation>Don&apos;t show again</translation>
    </message>
    <message>
        <source>PDF 파일을 두 번 클릭하면 Kestrel로 열리게 할까요?</source>
        <translation>Open PDF files in Kestrel when you double-click them?</translation>
    </message>
    <message>
        <source>기본 프로그램으로 설정</source>
        <translation>Make default</translation>
    </message>
    <message>
        <source>다시 묻지 않기 (설정에서 언제든 바꿀 수 있습니다)</source>
        <translation>Don&apos;t ask again (you can change it in Settings anytime)</translation>
    </message>
    <message>
        <source>PDF를 여기로 끌어다 놓거나 클릭해서 여세요</source>
        <translation>Drag a PDF here or click to open</translation>
    </message>
    <message>
        <source>PDF · 1GB가 넘는 파일도 바로 열립니다</source>
        <translation>PDF · Opens even files over 1 GB instantly</translation>
    </message>
    <message>
        <source>파일 열기</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>새 문서</source>
        <translation>New document</translation>
    </message>
    <message>
        <source>빠른 작업</source>
        <translation>Quick actions</translation>
    </message>
    <message>
        <source>페이지 정리</source>
        <translation>Organize pages</translation>
    </message>
    <message>
        <source>순서 바꾸기, 회전, 삭제</source>
        <translation>Reorder, rotate, delete</translation>
    </message>
    <message>
        <source>Office·한글 → PDF</source>
        <translation>Office/Hangul (HWP) → PDF</translation>
    </message>
    <message>
        <source>Word, Excel, HWP 변환</source>
        <translation>Word, Excel, HWP conversion</translation>
    </message>
    <message>
        <source>즐겨찾기</source>
        <translation>Favourites</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>최근 파일</source>
        <translation>Recent files</translation>
    </message>
    <message>
        <source>목록 지우기</source>
        <translation>Clear list</translation>
    </message>
    <message>
        <source>최근에 연 파일이 여기에 표시됩니다</source>
        <translation>Recently opened files will appear here</translation>
    </message>
    <message>
        <source>Kestrel %1 · 무료 · 광고와 추적 없음</source>
        <translation>Kestrel %1 · Free · No ads or tracking</translation>
    </message>
    <message>
        <source>만든 사람</source>
        <translation>Made by</translation>
    </message>
    <message>
        <source>Kestrel 팀</source>
        <translation>the Kestrel team</translation>
    </message>
    <message numerus="yes">
        <source>%n개 페이지</source>
        <translation>
            <numerusform>%n page</numerusform>
            <numerusform>%n pages</numerusform>
        </translation>
    </message>
    <message>
        <source>PDF 편집</source>
        <translation>Edit PDF</translation>
    </message>
    <message>
        <source>글자를 클릭해 바로 고치기</source>
        <translation>Click text to edit it directly</translation>
    </message>
    <message>
        <source>서명하기</source>
        <translation>Sign</translation>
    </message>
    <message>
        <source>서명과 도장을 끌어다 넣기</source>
        <translation>Drag in signatures and seals</translation>
    </message>
    <message>
        <source>용량 줄이기</source>
        <translation>Reduce file size</translation>
    </message>
    <message>
        <source>이미지를 다시 압축해 가볍게</source>
        <translation>Recompress images to reduce size</translation>
    </message>
    <message>
        <source>암호 설정</source>
        <translation>Set password</translation>
    </message>
    <message>
        <source>AES-256으로 안전하게</source>
        <translation>Secured with AES-256</translation>
    </message>
    <message>
        <source>파일 합치기</source>
        <translation>Merge files</translation>
    </message>
    <message>
        <source>여러 PDF와 이미지를 하나로</source>
        <translation>Combine multiple PDFs and images into one</translation>
    </message>
    <message>
        <source>이미지 → PDF</source>
        <translation>Image → PDF</translation>
    </message>
    <message>
        <source>사진·스캔을 A4 PDF로</source>
        <translation>Photos/scans to A4 PDF</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>설정</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>테마</source>
        <translation>Theme</translation>
    </message>
    <message>
        <source>시스템</source>
        <translation>System</translation>
    </message>
    <message>
        <source>라이트</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>다크</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>언어 · Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>시스템 언어 따르기</source>
        <translation>Follow the system language</translation>
    </message>
    <message>
        <source>문서를 열 때 확대</source>
        <translation>Zoom when opening documents</translation>
    </message>
    <message>
        <source>직접 지정 (100%)</source>
        <translation>Custom (100%)</translation>
    </message>
    <message>
        <source>너비에 맞추기</source>
        <translation>Fit width</translation>
    </message>
    <message>
        <source>페이지에 맞추기</source>
        <translation>Fit page</translation>
    </message>
    <message>
        <source>기본 PDF 프로그램</source>
        <translation>Default PDF app</translation>
    </message>
    <message>
        <source>PDF 파일을 두 번 클릭하면 Kestrel로 열립니다.</source>
        <translation>Double-clicking a PDF file opens it in Kestrel.</translation>
    </message>
    <message>
        <source>지금은 PDF 파일이 다른 프로그램으로 열립니다.</source>
        <translation>PDF files currently open in another app.</translation>
    </message>
    <message>
        <source>기본 프로그램으로 설정</source>
        <translation>Make default</translation>
    </message>
    <message>
        <source>동작</source>
        <translation>Behavior</translation>
    </message>
    <message>
        <source>다시 실행하면 지난번에 열었던 문서 열기</source>
        <translation>Reopen the last documents when started again</translation>
    </message>
    <message>
        <source>문서 여백을 어둡게 표시하는 야간 모드로 시작</source>
        <translation>Start in night mode, with dark document margins</translation>
    </message>
    <message>
        <source>파일 관리자에서 PDF 첫 쪽을 미리보기 그림(썸네일)으로 표시</source>
        <translation>Show the first page of PDF files as thumbnails in the file manager</translation>
    </message>
    <message>
        <source>이 컴퓨터의 모든 사용자에게 켜져 있습니다.</source>
        <translation>On for every user of this computer.</translation>
    </message>
    <message>
        <source>업데이트</source>
        <translation>Updates</translation>
    </message>
    <message>
        <source>새 버전이 나오면 알려 주기</source>
        <translation>Tell me when a new version is out</translation>
    </message>
    <message>
        <source>확인 주기</source>
        <translation>Check interval</translation>
    </message>
    <message>
        <source>프로그램을 켤 때마다</source>
        <translation>Every time the app starts</translation>
    </message>
    <message>
        <source>하루에 한 번</source>
        <translation>Once a day</translation>
    </message>
    <message>
        <source>일주일에 한 번</source>
        <translation>Once a week</translation>
    </message>
    <message>
        <source>확인할 때 %1에 지금 쓰는 버전 번호만 보냅니다. 새 버전은 저절로 설치되지 않고, 알림에서 &apos;받기&apos;를 눌러야 내려받는 곳이 열립니다.</source>
        <translation>A check sends %1 only the version number in use. New versions never install themselves; the download page opens only when you press &apos;Get it&apos; in the notice.</translation>
    </message>
    <message>
        <source>%1에 접속하지 않습니다. 새 버전은 아래 &apos;지금 확인&apos;으로 언제든 직접 확인할 수 있습니다.</source>
        <translation>Kestrel does not contact %1. You can look for a new version at any time with &apos;Check now&apos; below.</translation>
    </message>
    <message>
        <source>확인 중…</source>
        <translation>Checking…</translation>
    </message>
    <message>
        <source>지금 확인</source>
        <translation>Check now</translation>
    </message>
    <message>
        <source>지금 버전 v%1 · 마지막 확인 %2</source>
        <translation>Version v%1 · last checked %2</translation>
    </message>
    <message>
        <source>지금 버전 v%1</source>
        <translation>Version v%1</translation>
    </message>
    <message>
        <source>새 버전 v%1이 나왔습니다</source>
        <translation>Version v%1 is out</translation>
    </message>
    <message>
        <source>최신 버전을 쓰고 있습니다 (v%1)</source>
        <translation>You&apos;re using the latest version (v%1)</translation>
    </message>
    <message>
        <source>받기</source>
        <translation>Get it</translation>
    </message>
    <message>
        <source>v%1은 알리지 않도록 건너뛰었습니다.</source>
        <translation>v%1 was skipped and won&apos;t be announced.</translation>
    </message>
    <message>
        <source>다시 알리기</source>
        <translation>Notify again</translation>
    </message>
    <message>
        <source>서명 이름</source>
        <translation>Signature name</translation>
    </message>
    <message>
        <source>Kestrel 정보</source>
        <translation>About Kestrel</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>편집</source>
        <translation>Editing</translation>
    </message>
    <message>
        <source>영역 지우기로 지운 자리</source>
        <translation>Spots erased with Erase area</translation>
    </message>
    <message>
        <source>자동 (배경에 맞춰 고름)</source>
        <translation>Automatic (chosen to match the background)</translation>
    </message>
    <message>
        <source>배경색으로 채우기</source>
        <translation>Fill with the background colour</translation>
    </message>
    <message>
        <source>옆 배경을 복사해 채우기</source>
        <translation>Fill with a copy of the neighbouring background</translation>
    </message>
    <message>
        <source>자동: 둘레가 한 가지 색이면 그 색으로 채우고, 무늬·선·스캔 잡티가 있으면 글자가 없는 옆 부분을 복사해 이어 붙입니다.</source>
        <translation>Automatic: a surrounding of one colour is filled with that colour; patterns, lines or scan noise are continued by copying the neighbouring part that holds no text.</translation>
    </message>
    <message>
        <source>도장·서명 사진을 넣을 때 흰 바탕을 투명하게</source>
        <translation>Make the white background transparent when inserting a seal or signature photo</translation>
    </message>
    <message>
        <source>자동 저장 · 복구</source>
        <translation>Autosave and recovery</translation>
    </message>
    <message>
        <source>편집 중인 문서를 자동으로 백업 (프로그램이 갑자기 꺼져도 복구)</source>
        <translation>Back up documents being edited automatically (recoverable even if the program stops suddenly)</translation>
    </message>
    <message>
        <source>백업 간격</source>
        <translation>Backup interval</translation>
    </message>
    <message numerus="yes">
        <source>%n분마다</source>
        <translation>
            <numerusform>Every minute</numerusform>
            <numerusform>Every %n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>편집을 %n번 할 때마다도 백업합니다. 원본 파일은 저장할 때만 바뀝니다.</source>
        <translation>
            <numerusform>A backup is also made after every edit. The original file changes only when you save.</numerusform>
            <numerusform>A backup is also made after every %n edits. The original file changes only when you save.</numerusform>
        </translation>
    </message>
    <message>
        <source>소리 내어 읽기</source>
        <translation>Read aloud</translation>
    </message>
    <message>
        <source>AI 음성 (자연스러움)</source>
        <translation>AI voice (natural)</translation>
    </message>
    <message>
        <source>시스템 기본 음성</source>
        <translation>System default voice</translation>
    </message>
    <message>
        <source>목소리</source>
        <translation>Voice</translation>
    </message>
    <message>
        <source>이 목소리 들어 보기</source>
        <translation>Listen to this voice</translation>
    </message>
    <message>
        <source>AI 음성이 설치되어 있습니다 (%1MB)</source>
        <translation>The AI voice is installed (%1 MB)</translation>
    </message>
    <message>
        <source>AI 음성은 필요할 때 한 번만 받습니다 (약 %1MB)</source>
        <translation>The AI voice is downloaded once, when needed (about %1 MB)</translation>
    </message>
    <message>
        <source>지우기</source>
        <translation>Remove</translation>
    </message>
</context>
<context>
    <name>AboutDialog</name>
    <message>
        <source>빠르고 가벼운 무료 PDF 편집기</source>
        <translation>A fast, light, free PDF editor</translation>
    </message>
    <message>
        <source>광고, 로그인, 추적이 없는 무료 프로그램입니다.&lt;br&gt;&lt;br&gt;&lt;b&gt;사용한 외부 구성 요소&lt;/b&gt;&lt;br&gt;%1&lt;br&gt;&lt;br&gt;Kestrel의 저작권은 만든 사람에게 있으며, 누구나 무료로 쓰고 그대로 나눠 줄 수 있습니다. 외부 구성 요소는 각자의 라이선스를 따르며, 그 전문은 프로그램과 함께 제공되는 LICENSE 파일에 있습니다.</source>
        <translation>A free program with no ads, no sign-in and no tracking.&lt;br&gt;&lt;br&gt;&lt;b&gt;Outside components used&lt;/b&gt;&lt;br&gt;%1&lt;br&gt;&lt;br&gt;Kestrel&apos;s copyright belongs to its maker; anyone may use it free of charge and pass it on unchanged. Outside components follow their own licences, whose full texts are in the LICENSE file that comes with the program.</translation>
    </message>
    <message>
        <source>새 버전 확인 중…</source>
        <translation>Checking for a new version…</translation>
    </message>
    <message>
        <source>현재 버전 v%1</source>
        <translation>Current version v%1</translation>
    </message>
    <message>
        <source>새 버전 v%1이 나왔습니다</source>
        <translation>Version v%1 is out</translation>
    </message>
    <message>
        <source>최신 버전을 쓰고 있습니다 (v%1)</source>
        <translation>You&apos;re using the latest version (v%1)</translation>
    </message>
    <message>
        <source>업데이트 확인</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>받기</source>
        <translation>Get it</translation>
    </message>
    <message>
        <source>만든 사람</source>
        <translation>Made by</translation>
    </message>
    <message>
        <source>블로그 열기</source>
        <translation>Open the blog</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ShortcutsDialog</name>
    <message>
        <source>파일</source>
        <translation>File</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>새 빈 문서</source>
        <translation>New blank document</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>다른 이름으로 저장</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>인쇄</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>탭 닫기</source>
        <translation>Close tab</translation>
    </message>
    <message>
        <source>다음 탭</source>
        <translation>Next tab</translation>
    </message>
    <message>
        <source>보기</source>
        <translation>View</translation>
    </message>
    <message>
        <source>명령 팔레트</source>
        <translation>Command palette</translation>
    </message>
    <message>
        <source>찾기</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>쪽으로 이동</source>
        <translation>Go to page</translation>
    </message>
    <message>
        <source>뒤로 · 앞으로 (이동 기록)</source>
        <translation>Back · Forward (history)</translation>
    </message>
    <message>
        <source>확대/축소</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>너비 · 쪽 맞춤 · 100%</source>
        <translation>Fit width · Fit page · 100%</translation>
    </message>
    <message>
        <source>발표 모드</source>
        <translation>Presentation</translation>
    </message>
    <message>
        <source>전체 화면</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>사이드 패널</source>
        <translation>Side panel</translation>
    </message>
    <message>
        <source>즐겨찾기 추가·해제</source>
        <translation>Add or remove favorite</translation>
    </message>
    <message>
        <source>야간 모드</source>
        <translation>Night mode</translation>
    </message>
    <message>
        <source>자동 스크롤</source>
        <translation>Auto-scroll</translation>
    </message>
    <message>
        <source>도구</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>선택</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>이동(손)</source>
        <translation>Pan (hand)</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>Highlighter</translation>
    </message>
    <message>
        <source>펜</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>사각형</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>선택 해제 · 도구 끄기</source>
        <translation>Deselect · Turn the tool off</translation>
    </message>
    <message>
        <source>선택한 주석 삭제</source>
        <translation>Delete the selected annotation</translation>
    </message>
    <message>
        <source>편집</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>실행 취소</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>다시 실행</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>복사</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>쪽 전체 선택</source>
        <translation>Select the whole page</translation>
    </message>
    <message>
        <source>쪽 회전</source>
        <translation>Rotate page</translation>
    </message>
    <message>
        <source>선택한 서명·도장 1° 돌리기 (Shift: 15°)</source>
        <translation>Turn signature or seal 1° (Shift: 15°)</translation>
    </message>
    <message>
        <source>단축키</source>
        <translation>Keyboard shortcuts</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Ctrl+Shift+S</source>
        <translation>Ctrl+Shift+S</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>Ctrl+W</source>
        <translation>Ctrl+W</translation>
    </message>
    <message>
        <source>Ctrl+Tab</source>
        <translation>Ctrl+Tab</translation>
    </message>
    <message>
        <source>Ctrl+K</source>
        <translation>Ctrl+K</translation>
    </message>
    <message>
        <source>Ctrl+F</source>
        <translation>Ctrl+F</translation>
    </message>
    <message>
        <source>Ctrl+G</source>
        <translation>Ctrl+G</translation>
    </message>
    <message>
        <source>Alt+← / →</source>
        <translation>Alt+← / →</translation>
    </message>
    <message>
        <source>Ctrl + 휠</source>
        <translation>Ctrl + Wheel</translation>
    </message>
    <message>
        <source>Ctrl+0 / 9 / 1</source>
        <translation>Ctrl+0 / 9 / 1</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>F11</source>
        <translation>F11</translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <translation>Ctrl+B</translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <translation>Ctrl+D</translation>
    </message>
    <message>
        <source>Ctrl+Shift+D</source>
        <translation>Ctrl+Shift+D</translation>
    </message>
    <message>
        <source>Ctrl+Shift+A</source>
        <translation>Ctrl+Shift+A</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>H</source>
        <translation>H</translation>
    </message>
    <message>
        <source>U</source>
        <translation>U</translation>
    </message>
    <message>
        <source>P</source>
        <translation>P</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Ctrl+Shift+Z</source>
        <translation>Ctrl+Shift+Z</translation>
    </message>
    <message>
        <source>Ctrl+C</source>
        <translation>Ctrl+C</translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <translation>Ctrl+A</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>[ / ]</source>
        <translation>[ / ]</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>Home / End</source>
        <translation>Home / End</translation>
    </message>
    <message>
        <source>끝내기</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>문서 처음 · 끝</source>
        <translation>Start · end of the document</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>텍스트 편집</source>
        <translation>Edit text</translation>
    </message>
    <message>
        <source>Ctrl+Enter</source>
        <translation>Ctrl+Enter</translation>
    </message>
    <message>
        <source>문단 편집 적용</source>
        <translation>Apply paragraph edit</translation>
    </message>
    <message>
        <source>Ctrl+H</source>
        <translation>Ctrl+H</translation>
    </message>
    <message>
        <source>찾아 바꾸기</source>
        <translation>Find and replace</translation>
    </message>
</context>
<context>
    <name>AnnotationPanel</name>
    <message>
        <source>%1개 중 %2개 표시</source>
        <translation>Showing %2 of %1</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>가리기 표시</source>
        <translation>Redaction mark</translation>
    </message>
    <message>
        <source>거부</source>
        <translation>Rejected</translation>
    </message>
    <message>
        <source>꺾은선</source>
        <translation>Polyline</translation>
    </message>
    <message>
        <source>다각형</source>
        <translation>Polygon</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>모든 상태</source>
        <translation>All statuses</translation>
    </message>
    <message>
        <source>모든 작성자</source>
        <translation>All authors</translation>
    </message>
    <message>
        <source>모든 종류</source>
        <translation>All types</translation>
    </message>
    <message>
        <source>물결 밑줄</source>
        <translation>Squiggly underline</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>사각형</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>삽입 표시</source>
        <translation>Caret</translation>
    </message>
    <message>
        <source>상태 없음</source>
        <translation>No status</translation>
    </message>
    <message>
        <source>상태</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>선</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>수락</source>
        <translation>Accepted</translation>
    </message>
    <message>
        <source>스탬프</source>
        <translation>Stamp</translation>
    </message>
    <message>
        <source>아직 주석이 없습니다.
&apos;주석&apos; 탭에서 형광펜, 메모, 펜을 써 보세요.</source>
        <translation>No comments yet.
Try the highlighter, notes, and pen in the &apos;Comment&apos; tab.</translation>
    </message>
    <message>
        <source>완료</source>
        <translation>Completed</translation>
    </message>
    <message>
        <source>원</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>작성자</source>
        <translation>Author</translation>
    </message>
    <message>
        <source>조건에 맞는 주석이 없습니다.</source>
        <translation>No comments match the filters.</translation>
    </message>
    <message>
        <source>종류</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>주석 목록</source>
        <translation>Comment list</translation>
    </message>
    <message>
        <source>주석</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>첨부 파일</source>
        <translation>Attachment</translation>
    </message>
    <message>
        <source>취소됨</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>취소선</source>
        <translation>Strikethrough</translation>
    </message>
    <message>
        <source>텍스트 상자</source>
        <translation>Text box</translation>
    </message>
    <message>
        <source>펜</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>Highlight</translation>
    </message>
</context>
<context>
    <name>CommentCard</name>
    <message>
        <source>답글 달기</source>
        <translation>Reply</translation>
    </message>
    <message>
        <source>답글</source>
        <translation>Reply</translation>
    </message>
    <message>
        <source>답글을 입력하고 Enter</source>
        <translation>Type a reply and press Enter</translation>
    </message>
    <message>
        <source>보내기</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>상태 설정</source>
        <translation>Set status</translation>
    </message>
    <message numerus="yes">
        <source>답글 %n개 · 답글 달기</source>
        <translation>
            <numerusform>%n reply · Reply</numerusform>
            <numerusform>%n replies · Reply</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReplyRow</name>
    <message>
        <source>(이름 없음)</source>
        <translation>(no name)</translation>
    </message>
    <message>
        <source>답글 고치기</source>
        <translation>Edit reply</translation>
    </message>
    <message>
        <source>답글 삭제</source>
        <translation>Delete reply</translation>
    </message>
</context>
<context>
    <name>SearchPanel</name>
    <message>
        <source>찾는 중…</source>
        <translation>Searching…</translation>
    </message>
    <message>
        <source>결과 없음</source>
        <translation>No results</translation>
    </message>
    <message>
        <source>%1 / %2개 이상</source>
        <translation>%1 / %2+</translation>
    </message>
    <message>
        <source>%1 / %2개</source>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>열린 모든 문서에서 찾기</source>
        <translation>Find in all open documents</translation>
    </message>
    <message>
        <source>문서에서 찾기</source>
        <translation>Find in document</translation>
    </message>
    <message>
        <source>대/소문자 구분</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>단어 단위로 찾기</source>
        <translation>Whole words only</translation>
    </message>
    <message>
        <source>정규식 (예: %1)</source>
        <translation>Regular expression (e.g. %1)</translation>
    </message>
    <message>
        <source>찾은 곳 모두 강조</source>
        <translation>Highlight all matches</translation>
    </message>
    <message>
        <source>이전</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>다음</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>검색 결과</source>
        <translation>Search results</translation>
    </message>
    <message numerus="yes">
        <source>%1 / %2개 이상 · 문서 %n개</source>
        <translation>
            <numerusform>%1 / %2+ · %n document</numerusform>
            <numerusform>%1 / %2+ · %n documents</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 / %2개 · 문서 %n개</source>
        <translation>
            <numerusform>%1 / %2 · %n document</numerusform>
            <numerusform>%1 / %2 · %n documents</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ComparePanel</name>
    <message>
        <source>추가</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>변경</source>
        <translation>Change</translation>
    </message>
    <message>
        <source> · 원본 %1쪽</source>
        <translation> · Original page %1</translation>
    </message>
    <message>
        <source>다른 파일과 비교…</source>
        <translation>Compare with another file…</translation>
    </message>
    <message>
        <source>지우기</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>비교하는 중…</source>
        <translation>Comparing…</translation>
    </message>
    <message>
        <source>지금 문서와 다른 버전의 파일을 고르면 바뀐 문장을 찾아 표시합니다</source>
        <translation>Choose another version of this document to find and highlight changed text</translation>
    </message>
    <message numerus="yes">
        <source>차이 %n곳</source>
        <translation>
            <numerusform>%n difference</numerusform>
            <numerusform>%n differences</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SignRow</name>
    <message>
        <source>오늘 날짜</source>
        <translation>Today's date</translation>
    </message>
    <message>
        <source>이름</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>서명 그리기</source>
        <translation>Draw signature</translation>
    </message>
    <message>
        <source>서명 입력</source>
        <translation>Type signature</translation>
    </message>
    <message>
        <source>이미지 서명</source>
        <translation>Image signature</translation>
    </message>
    <message>
        <source>도장</source>
        <translation>Seal</translation>
    </message>
    <message>
        <source>지우고 다시 찍기</source>
        <translation>Erase and re-stamp</translation>
    </message>
    <message>
        <source>기존 도장과 (인) 글자를 드래그해 지운 뒤, 그 자리에 새 도장을 넣습니다</source>
        <translation>Drag to erase the old seal and its &quot;(Seal)&quot; mark, then put a new seal in its place</translation>
    </message>
    <message>
        <source>인증서 서명</source>
        <translation>Certificate signature</translation>
    </message>
    <message>
        <source>인증서로 위변조를 막는 디지털 서명</source>
        <translation>Tamper-proof digital signature using a certificate</translation>
    </message>
    <message>
        <source>간인 · 모든 쪽</source>
        <translation>Tally seal · All pages</translation>
    </message>
    <message>
        <source>여러 쪽에 한 번에 도장을 찍습니다</source>
        <translation>Stamps a seal on multiple pages at once</translation>
    </message>
    <message>
        <source>저장된 서명·도장 넣기</source>
        <translation>Insert saved signature or seal</translation>
    </message>
    <message>
        <source>서명</source>
        <translation>Signature</translation>
    </message>
    <message>
        <source>저장된 서명·도장 삭제</source>
        <translation>Delete saved signature or seal</translation>
    </message>
    <message>
        <source>지울 도장과 (인) 글자를 드래그해서 감싸 주세요</source>
        <translation>Drag around the seal and its &quot;(Seal)&quot; mark to erase</translation>
    </message>
    <message>
        <source>저장한 서명·도장 %1</source>
        <translation>Saved signature/seal %1</translation>
    </message>
</context>
<context>
    <name>ProtectRow</name>
    <message>
        <source>제목, 작성자, 주제, 키워드를 지웠습니다. 저장하면 반영됩니다.</source>
        <translation>Cleared title, author, subject, and keywords. Changes take effect when you save.</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>암호 해제</source>
        <translation>Remove password</translation>
    </message>
    <message>
        <source>_암호해제</source>
        <translation>_unlocked</translation>
    </message>
    <message>
        <source>문서 정보 지우기</source>
        <translation>Clear document info</translation>
    </message>
    <message>
        <source>가릴 영역 표시</source>
        <translation>Mark area to redact</translation>
    </message>
    <message>
        <source>선택한 글자 가리기</source>
        <translation>Redact selected text</translation>
    </message>
    <message>
        <source>가리기 적용</source>
        <translation>Apply redactions</translation>
    </message>
    <message>
        <source>개인정보 자동 가리기</source>
        <translation>Auto-redact personal info</translation>
    </message>
    <message>
        <source>주민번호, 전화번호, 계좌번호 등을 찾아 가립니다</source>
        <translation>Finds and redacts resident registration, phone, and account numbers</translation>
    </message>
    <message>
        <source>숨은 정보 제거</source>
        <translation>Remove hidden information</translation>
    </message>
    <message>
        <source>메타데이터, 스크립트, 편집 기록을 지운 사본을 저장합니다</source>
        <translation>Saves a copy with metadata, scripts, and edit history removed</translation>
    </message>
    <message>
        <source>암호 설정</source>
        <translation>Set password</translation>
    </message>
</context>
<context>
    <name>ConvertRow</name>
    <message>
        <source>Office·한글 → PDF</source>
        <translation>Office/Hangul (HWP) → PDF</translation>
    </message>
    <message>
        <source>Word, Excel, PowerPoint, HWP 파일을 PDF로 바꿔 엽니다</source>
        <translation>Converts Word, Excel, PowerPoint, and HWP files to PDF and opens them</translation>
    </message>
    <message>
        <source>문서 비교</source>
        <translation>Compare documents</translation>
    </message>
    <message>
        <source>PDF로 저장</source>
        <translation>Save as PDF</translation>
    </message>
    <message>
        <source>흑백으로 바꾸기</source>
        <translation>Convert to grayscale</translation>
    </message>
    <message>
        <source>소책자 만들기 (반 접어 인쇄)</source>
        <translation>Create booklet (fold in half)</translation>
    </message>
    <message>
        <source>압축</source>
        <translation>Compress</translation>
    </message>
    <message>
        <source>파일 합치기</source>
        <translation>Merge files</translation>
    </message>
    <message>
        <source>이미지 → PDF</source>
        <translation>Image → PDF</translation>
    </message>
    <message>
        <source>사진·스캔 이미지 여러 장을 PDF 하나로 만듭니다</source>
        <translation>Combines multiple photos or scanned images into a single PDF</translation>
    </message>
    <message>
        <source>이미지 추출</source>
        <translation>Extract images</translation>
    </message>
    <message>
        <source>텍스트</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>글자 인식 (OCR)</source>
        <translation>Text recognition (OCR)</translation>
    </message>
    <message>
        <source>스캔 문서를 검색·복사 가능한 PDF로 만듭니다</source>
        <translation>Makes scanned documents searchable and copyable PDFs</translation>
    </message>
    <message>
        <source>OCR 언어 데이터가 설치되어 있지 않습니다.</source>
        <translation>OCR language data is not installed.</translation>
    </message>
    <message>
        <source>Excel (표)</source>
        <translation>Excel (tables)</translation>
    </message>
    <message>
        <source>문서의 표를 Excel 파일로 내보냅니다</source>
        <translation>Exports tables in the document to an Excel file</translation>
    </message>
    <message>
        <source>PDF/A (보관용)</source>
        <translation>PDF/A (archive)</translation>
    </message>
    <message>
        <source>오래 보관할 문서를 위한 PDF/A-2b 사본을 만듭니다. 글꼴과 색 정보를 파일 안에 넣고 스크립트·첨부 파일처럼 보관에 맞지 않는 내용을 뺍니다.</source>
        <translation>Makes a PDF/A-2b copy for long-term archiving. Fonts and colour information go into the file; things unsuitable for archiving, such as scripts and attachments, are left out.</translation>
    </message>
    <message>
        <source>인쇄용 PDF</source>
        <translation>Print PDF</translation>
    </message>
    <message>
        <source>글자를 아웃라인(도형)으로 바꾼 사본을 만듭니다. 글꼴 없이도 어디서나 똑같이 보여 인쇄소에 맡길 때 좋습니다. 사본에서는 글자 검색·복사가 되지 않고, 파일이 커질 수 있습니다.</source>
        <translation>Makes a copy with all text turned into outlines (shapes). It looks identical everywhere without fonts, ideal for print shops. Text in the copy can&apos;t be searched or copied, and the file may get larger.</translation>
    </message>
</context>
<context>
    <name>MoreToolsRow</name>
    <message>
        <source>현재 쪽의 텍스트를 복사했습니다</source>
        <translation>Copied the text of the current page.</translation>
    </message>
    <message>
        <source>이 쪽에는 복사할 텍스트가 없습니다</source>
        <translation>This page has no text to copy.</translation>
    </message>
    <message>
        <source>비교</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>QR 코드 넣기</source>
        <translation>Insert QR code</translation>
    </message>
    <message>
        <source>인쇄</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>쪽 텍스트 복사</source>
        <translation>Copy page text</translation>
    </message>
    <message>
        <source>영역 캡처</source>
        <translation>Capture area</translation>
    </message>
    <message>
        <source>드래그한 영역을 이미지로 복사합니다 (클릭하면 쪽 전체)</source>
        <translation>Copies the dragged area as an image (click to copy the whole page)</translation>
    </message>
    <message>
        <source>웹 주소를 링크로 만들기</source>
        <translation>Convert web addresses to links</translation>
    </message>
    <message>
        <source>모아찍기</source>
        <translation>N-up</translation>
    </message>
    <message>
        <source>여러 쪽을 한 장에 모은 PDF를 만듭니다</source>
        <translation>Creates a PDF with multiple pages per sheet</translation>
    </message>
    <message>
        <source>주석 목록 내보내기 (Excel/텍스트)</source>
        <translation>Export comment list (Excel/text)</translation>
    </message>
    <message>
        <source>목차 자동</source>
        <translation>Auto TOC</translation>
    </message>
    <message>
        <source>한 장에 2쪽</source>
        <translation>2 pages per sheet</translation>
    </message>
    <message>
        <source>한 장에 4쪽</source>
        <translation>4 pages per sheet</translation>
    </message>
    <message>
        <source>한 장에 6쪽</source>
        <translation>6 pages per sheet</translation>
    </message>
    <message>
        <source>한 장에 9쪽</source>
        <translation>9 pages per sheet</translation>
    </message>
    <message>
        <source>워터마크</source>
        <translation>Watermark</translation>
    </message>
    <message>
        <source>페이지 번호</source>
        <translation>Page numbers</translation>
    </message>
    <message>
        <source>머리글/바닥글</source>
        <translation>Header/footer</translation>
    </message>
    <message>
        <source>베이츠</source>
        <translation>Bates</translation>
    </message>
    <message>
        <source>측정</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>문서 속성</source>
        <translation>Document properties</translation>
    </message>
    <message>
        <source>합치기</source>
        <translation>Merge</translation>
    </message>
    <message>
        <source>이미지 추출</source>
        <translation>Extract images</translation>
    </message>
    <message>
        <source>일괄 처리</source>
        <translation>Batch process</translation>
    </message>
    <message>
        <source>스캔 보정</source>
        <translation>Enhance scan</translation>
    </message>
    <message>
        <source>영역 글자 인식</source>
        <translation>Recognize text in area</translation>
    </message>
    <message>
        <source>이미지 속 글자를 드래그해 텍스트로 꺼냅니다 (클릭하면 쪽 전체)</source>
        <translation>Drag over text in a picture to take it out as text (a click takes the whole page)</translation>
    </message>
    <message>
        <source>PDF 검사·복구</source>
        <translation>Check and repair PDF</translation>
    </message>
    <message>
        <source>문서 전체를 읽어 손상된 부분을 찾고, 정리한 사본으로 저장합니다</source>
        <translation>Reads the whole document to find damaged parts and saves a cleaned-up copy</translation>
    </message>
</context>
<context>
    <name>CommentRow</name>
    <message>
        <source>선택</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>Highlighter</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>취소선</source>
        <translation>Strikethrough</translation>
    </message>
    <message>
        <source>물결 밑줄</source>
        <translation>Squiggly underline</translation>
    </message>
    <message>
        <source>펜</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>텍스트 상자</source>
        <translation>Text box</translation>
    </message>
    <message>
        <source>사각형</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>원</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>선</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>화살표</source>
        <translation>Arrow</translation>
    </message>
    <message>
        <source>구름 테두리 사각형</source>
        <translation>Cloud rectangle</translation>
    </message>
    <message>
        <source>스탬프</source>
        <translation>Stamp</translation>
    </message>
    <message>
        <source>승인</source>
        <translation>Approved</translation>
    </message>
    <message>
        <source>검토 완료</source>
        <translation>Reviewed</translation>
    </message>
    <message>
        <source>반려</source>
        <translation>Rejected</translation>
    </message>
    <message>
        <source>기밀</source>
        <translation>Confidential</translation>
    </message>
    <message>
        <source>초안</source>
        <translation>Draft</translation>
    </message>
    <message>
        <source>사본</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>긴급</source>
        <translation>Urgent</translation>
    </message>
    <message>
        <source>완료</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>파일 첨부</source>
        <translation>Attach file</translation>
    </message>
    <message>
        <source>길이 측정</source>
        <translation>Measure length</translation>
    </message>
    <message>
        <source>면적 측정: 꼭짓점을 차례로 클릭하고 두 번 클릭해 끝냅니다</source>
        <translation>Area: click the corners, double-click to finish</translation>
    </message>
    <message>
        <source>둘레 측정: 점을 차례로 클릭하고 두 번 클릭해 끝냅니다</source>
        <translation>Perimeter: click the points, double-click to finish</translation>
    </message>
    <message>
        <source>축척: %1</source>
        <translation>Scale: %1</translation>
    </message>
    <message>
        <source>측정 축척 설정 (예: 1 cm = 1 m)</source>
        <translation>Measurement scale (e.g. 1 cm = 1 m)</translation>
    </message>
</context>
<context>
    <name>EditRow</name>
    <message>
        <source>선택</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>텍스트 추가</source>
        <translation>Add text</translation>
    </message>
    <message>
        <source>이미지 추가</source>
        <translation>Add image</translation>
    </message>
    <message>
        <source>평면화</source>
        <translation>Flatten</translation>
    </message>
    <message>
        <source>주석을 페이지 내용으로 고정합니다</source>
        <translation>Flattens comments into page content</translation>
    </message>
    <message>
        <source>링크</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>링크를 걸 영역을 드래그하세요</source>
        <translation>Drag to select the link area</translation>
    </message>
    <message>
        <source>영역 지우기</source>
        <translation>Erase area</translation>
    </message>
    <message>
        <source>드래그한 곳의 글자·도장·그림을 깨끗이 지웁니다</source>
        <translation>Cleanly erases the text, seals and pictures in the area you drag</translation>
    </message>
    <message>
        <source>지울 곳을 드래그해서 감싸 주세요 · Esc로 끝내기</source>
        <translation>Drag around what to erase · Esc to finish</translation>
    </message>
    <message>
        <source>원본 글꼴 유지</source>
        <translation>Keep original font</translation>
    </message>
    <message>
        <source>맑은 고딕</source>
        <translation>Malgun Gothic</translation>
    </message>
    <message>
        <source>나눔고딕</source>
        <translation>NanumGothic</translation>
    </message>
    <message>
        <source>바탕</source>
        <translation>Batang</translation>
    </message>
    <message>
        <source>굴림</source>
        <translation>Gulim</translation>
    </message>
    <message>
        <source>돋움</source>
        <translation>Dotum</translation>
    </message>
    <message>
        <source>궁서</source>
        <translation>Gungsuh</translation>
    </message>
    <message>
        <source>텍스트 편집</source>
        <translation>Edit text</translation>
    </message>
    <message>
        <source>문서의 글자를 클릭해 바로 고칩니다</source>
        <translation>Click text in the document to edit it directly</translation>
    </message>
    <message>
        <source>찾아 바꾸기</source>
        <translation>Find and replace</translation>
    </message>
    <message>
        <source>글꼴</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>고칠 문단이나 줄을 클릭하세요 · 여러 줄은 Ctrl+Enter로 적용</source>
        <translation>Click a paragraph or line to edit · Press Ctrl+Enter to apply multiple lines</translation>
    </message>
    <message>
        <source>워터마크</source>
        <translation>Watermark</translation>
    </message>
    <message>
        <source>페이지 번호</source>
        <translation>Page numbers</translation>
    </message>
    <message>
        <source>머리글/바닥글</source>
        <translation>Header/footer</translation>
    </message>
    <message>
        <source>이미지 글자</source>
        <translation>Image text</translation>
    </message>
    <message>
        <source>사진·스캔 속 글자를 드래그해 고칩니다</source>
        <translation>Drag over text in a photo or scan to change it</translation>
    </message>
    <message>
        <source>고칠 글자를 드래그해서 감싸 주세요</source>
        <translation>Drag a box around the text to change</translation>
    </message>
</context>
<context>
    <name>StampMaker</name>
    <message>
        <source>스탬프</source>
        <translation>Stamp</translation>
    </message>
</context>
<context>
    <name>PageOrganizer</name>
    <message>
        <source>페이지 구성</source>
        <translation>Organize pages</translation>
    </message>
    <message>
        <source>페이지를 삭제했습니다</source>
        <translation>Page deleted.</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>왼쪽으로 회전</source>
        <translation>Rotate left</translation>
    </message>
    <message>
        <source>오른쪽으로 회전</source>
        <translation>Rotate right</translation>
    </message>
    <message>
        <source>페이지 삭제</source>
        <translation>Delete page</translation>
    </message>
</context>
<context>
    <name>PagesRow</name>
    <message>
        <source>왼쪽으로 회전</source>
        <translation>Rotate left</translation>
    </message>
    <message>
        <source>오른쪽으로 회전</source>
        <translation>Rotate right</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>빈 페이지</source>
        <translation>Blank page</translation>
    </message>
    <message>
        <source>파일 삽입</source>
        <translation>Insert file</translation>
    </message>
    <message>
        <source>복제</source>
        <translation>Duplicate</translation>
    </message>
    <message>
        <source>선택한 페이지를 바로 뒤에 복사합니다</source>
        <translation>Duplicates the selected page right after it</translation>
    </message>
    <message>
        <source>추출</source>
        <translation>Extract</translation>
    </message>
    <message>
        <source>여백 자르기</source>
        <translation>Crop margins</translation>
    </message>
    <message>
        <source>페이지를 클릭해 선택 · Ctrl/Shift로 여러 개 · 끌어서 순서 변경</source>
        <translation>Click to select a page · Ctrl/Shift for multiple · Drag to reorder</translation>
    </message>
    <message>
        <source>선택 해제</source>
        <translation>Deselect</translation>
    </message>
    <message>
        <source>여백 5mm 자르기</source>
        <translation>Crop 5mm margins</translation>
    </message>
    <message>
        <source>여백 10mm 자르기</source>
        <translation>Crop 10mm margins</translation>
    </message>
    <message>
        <source>여백 20mm 자르기</source>
        <translation>Crop 20mm margins</translation>
    </message>
    <message>
        <source>좌우 반으로 나누기 (왼쪽 먼저)</source>
        <translation>Split left/right (left first)</translation>
    </message>
    <message>
        <source>좌우 반으로 나누기 (오른쪽 먼저)</source>
        <translation>Split left/right (right first)</translation>
    </message>
    <message>
        <source>위아래 반으로 나누기</source>
        <translation>Split top/bottom</translation>
    </message>
    <message numerus="yes">
        <source>%n개 페이지 선택됨</source>
        <translation>
            <numerusform>%n page selected</numerusform>
            <numerusform>%n pages selected</numerusform>
        </translation>
    </message>
    <message>
        <source>페이지 역순 정렬</source>
        <translation>Reverse page order</translation>
    </message>
    <message>
        <source>빈 페이지 자동 삭제</source>
        <translation>Remove blank pages</translation>
    </message>
    <message>
        <source>페이지 크기 통일 (A4 등)</source>
        <translation>Normalize page size (A4, etc.)</translation>
    </message>
    <message>
        <source>쪽 번호 체계</source>
        <translation>Page labels</translation>
    </message>
    <message>
        <source>i, ii, 1, 2, A-1처럼 구간별 쪽 번호 모양을 정합니다</source>
        <translation>Set how pages are numbered in each range, like i, ii, 1, 2, A-1</translation>
    </message>
</context>
<context>
    <name>FormsRow</name>
    <message>
        <source>입력</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>아무 곳에 입력</source>
        <translation>Type anywhere</translation>
    </message>
    <message>
        <source>양식 칸이 없는 문서에 글자를 넣습니다</source>
        <translation>Adds text to documents without form fields</translation>
    </message>
    <message>
        <source>텍스트 칸 만들기</source>
        <translation>Create text field</translation>
    </message>
    <message>
        <source>여러 줄 칸 만들기</source>
        <translation>Create multiline field</translation>
    </message>
    <message>
        <source>체크박스 만들기</source>
        <translation>Create checkbox</translation>
    </message>
    <message>
        <source>목록 상자 만들기</source>
        <translation>Create list box</translation>
    </message>
    <message>
        <source>서명 칸 만들기</source>
        <translation>Create signature field</translation>
    </message>
    <message>
        <source>필드 속성: 고칠 칸을 클릭하세요</source>
        <translation>Field properties: click the field to change</translation>
    </message>
    <message>
        <source>탭 순서</source>
        <translation>Tab order</translation>
    </message>
    <message>
        <source>Tab 키로 이동하는 칸의 순서를 보고 바꿉니다</source>
        <translation>See and change the order the Tab key moves through the fields</translation>
    </message>
    <message>
        <source>칸 자동 인식</source>
        <translation>Detect fields</translation>
    </message>
    <message>
        <source>밑줄·빈칸·네모 칸을 찾아 입력 칸을 제안합니다</source>
        <translation>Finds underlines, blanks and boxes and proposes form fields</translation>
    </message>
    <message>
        <source>초기화</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>입력한 내용을 모두 지웁니다</source>
        <translation>Clears all entered content</translation>
    </message>
    <message>
        <source>양식 내용을 지웠습니다</source>
        <translation>Form contents cleared.</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>평면화</source>
        <translation>Flatten</translation>
    </message>
    <message>
        <source>입력 내용을 페이지에 고정합니다</source>
        <translation>Flattens entered content onto the page</translation>
    </message>
    <message>
        <source>양식을 페이지에 고정했습니다</source>
        <translation>Form flattened onto the page.</translation>
    </message>
    <message>
        <source>파란색으로 표시된 칸을 클릭해 입력하세요. 체크박스는 클릭하면 선택됩니다.</source>
        <translation>Click a field highlighted in blue to fill it in. Click a checkbox to select it.</translation>
    </message>
    <message>
        <source>서명</source>
        <translation>Signature</translation>
    </message>
</context>
<context>
    <name>PanelActions</name>
    <message>
        <source>선택 해제</source>
        <translation>Deselect</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>PanelCloudSwitch</name>
    <message>
        <source>구름 테두리</source>
        <translation>Cloudy border</translation>
    </message>
</context>
<context>
    <name>PanelColorSection</name>
    <message>
        <source>글자 색</source>
        <translation>Text color</translation>
    </message>
    <message>
        <source>색상</source>
        <translation>Color</translation>
    </message>
</context>
<context>
    <name>PanelContentsSection</name>
    <message>
        <source>내용</source>
        <translation>Content</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>이 주석에 메모를 남기세요</source>
        <translation>Add a note to this comment</translation>
    </message>
</context>
<context>
    <name>PanelFillSection</name>
    <message>
        <source>채우기</source>
        <translation>Fill</translation>
    </message>
</context>
<context>
    <name>PanelHeader</name>
    <message>
        <source>주석</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>도구 설정</source>
        <translation>Tool settings</translation>
    </message>
    <message>
        <source>고치는 중</source>
        <translation>Editing</translation>
    </message>
    <message>
        <source>입력 중</source>
        <translation>Typing</translation>
    </message>
</context>
<context>
    <name>PanelHint</name>
    <message>
        <source>여기서 고른 크기와 색이 쓰고 있는 글자에 바로 반영됩니다. 다 쓰면 글 상자 아래 안내대로 넣고, Esc를 누르면 취소됩니다.</source>
        <translation>The size and colour picked here apply right away to the text you are typing. When done, place it as shown under the text box; Esc cancels.</translation>
    </message>
    <message>
        <source>표시할 글자를 드래그하세요. 두 번 클릭하면 단어 단위로 선택됩니다.</source>
        <translation>Drag over the text to mark. Double-click to select a word.</translation>
    </message>
    <message>
        <source>페이지에 자유롭게 그리세요. 잠시 멈추면 한 묶음으로 저장됩니다.</source>
        <translation>Draw freely on the page. Pause briefly to save strokes as one group.</translation>
    </message>
    <message>
        <source>드래그해서 크기를 정하세요. 클릭만 하면 기본 크기로 들어갑니다.</source>
        <translation>Drag to set the size. Just click to insert at the default size.</translation>
    </message>
    <message>
        <source>시작점에서 끝점까지 드래그하세요.</source>
        <translation>Drag from the start point to the end point.</translation>
    </message>
    <message>
        <source>상자를 드래그하거나 클릭한 뒤 내용을 입력하세요.</source>
        <translation>Drag or click to create a box, then type your text.</translation>
    </message>
    <message>
        <source>글자를 넣을 곳을 클릭하세요. 페이지 내용으로 들어가 어디서나 똑같이 보입니다. 넣은 글자를 다시 클릭하면 내용·크기·색을 고칠 수 있습니다.</source>
        <translation>Click where the text should go. It becomes part of the page and looks the same everywhere. Click added text again to change its words, size or colour.</translation>
    </message>
    <message>
        <source>고칠 글자를 클릭하세요. 고치는 동안 여기서 글자 크기와 색도 바꿀 수 있습니다.</source>
        <translation>Click the text to change. While editing you can also change its size and colour here.</translation>
    </message>
    <message>
        <source>메모를 붙일 곳을 클릭하세요.</source>
        <translation>Click where you want to attach the note.</translation>
    </message>
    <message>
        <source>드래그해서 구름 모양 테두리의 사각형을 그리세요. 검토 의견을 표시할 때 씁니다.</source>
        <translation>Drag to draw a rectangle with a cloudy border, used to mark review comments.</translation>
    </message>
    <message>
        <source>꼭짓점을 차례로 클릭하세요. 두 번 클릭하거나 Enter를 누르면 면적이 표시됩니다. Backspace는 마지막 점을 지우고 Esc는 취소합니다.</source>
        <translation>Click the corners one by one. Double-click or press Enter to show the area. Backspace removes the last point, Esc cancels.</translation>
    </message>
    <message>
        <source>점을 차례로 클릭하세요. 두 번 클릭하거나 Enter를 누르면 전체 길이가 표시됩니다.</source>
        <translation>Click the points one by one. Double-click or press Enter to show the total length.</translation>
    </message>
</context>
<context>
    <name>PanelOpacitySection</name>
    <message>
        <source>불투명도</source>
        <translation>Opacity</translation>
    </message>
</context>
<context>
    <name>PanelRotationSection</name>
    <message>
        <source>회전</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>왼쪽으로 15° (Shift+[)</source>
        <translation>15° left (Shift+[)</translation>
    </message>
    <message>
        <source>왼쪽으로 1° ([)</source>
        <translation>1° left ([)</translation>
    </message>
    <message>
        <source>똑바로 세우기</source>
        <translation>Straighten</translation>
    </message>
    <message>
        <source>오른쪽으로 1° (])</source>
        <translation>1° right (])</translation>
    </message>
    <message>
        <source>오른쪽으로 15° (Shift+])</source>
        <translation>15° right (Shift+])</translation>
    </message>
    <message>
        <source>그림 위쪽의 동그라미를 끌어서 돌릴 수도 있습니다. Shift를 누르고 끌면 15°씩 돌아갑니다.</source>
        <translation>You can also drag the circle above the picture to turn it. Hold Shift to turn in 15° steps.</translation>
    </message>
</context>
<context>
    <name>PanelTextSizeSection</name>
    <message>
        <source>자동 (한글은 Pretendard)</source>
        <translation>Auto (Pretendard for Korean)</translation>
    </message>
    <message>
        <source>맑은 고딕</source>
        <translation>Malgun Gothic</translation>
    </message>
    <message>
        <source>바탕</source>
        <translation>Batang</translation>
    </message>
    <message>
        <source>굴림</source>
        <translation>Gulim</translation>
    </message>
    <message>
        <source>Helvetica (영문)</source>
        <translation>Helvetica (Latin)</translation>
    </message>
    <message>
        <source>Times (영문)</source>
        <translation>Times (Latin)</translation>
    </message>
    <message>
        <source>Courier (영문)</source>
        <translation>Courier (Latin)</translation>
    </message>
    <message>
        <source>글자 크기</source>
        <translation>Font size</translation>
    </message>
    <message>
        <source>작게</source>
        <translation>Smaller</translation>
    </message>
    <message>
        <source>크게</source>
        <translation>Larger</translation>
    </message>
    <message>
        <source>글꼴</source>
        <translation>Font</translation>
    </message>
</context>
<context>
    <name>PanelThicknessSection</name>
    <message>
        <source>두께</source>
        <translation>Thickness</translation>
    </message>
</context>
<context>
    <name>PropertiesPanel</name>
    <message>
        <source>형광펜</source>
        <translation>Highlighter</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>취소선</source>
        <translation>Strikethrough</translation>
    </message>
    <message>
        <source>물결 밑줄</source>
        <translation>Squiggly underline</translation>
    </message>
    <message>
        <source>펜</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>사각형</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>원</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>선</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>화살표</source>
        <translation>Arrow</translation>
    </message>
    <message>
        <source>텍스트 상자</source>
        <translation>Text box</translation>
    </message>
    <message>
        <source>텍스트 추가</source>
        <translation>Add text</translation>
    </message>
    <message>
        <source>텍스트 편집</source>
        <translation>Edit text</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>구름 테두리</source>
        <translation>Cloudy border</translation>
    </message>
    <message>
        <source>면적 측정</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>둘레 측정</source>
        <translation>Perimeter</translation>
    </message>
    <message>
        <source>작성자: </source>
        <translation>Author: </translation>
    </message>
</context>
<context>
    <name>ViewRow</name>
    <message>
        <source>선택</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>이동</source>
        <translation>Go</translation>
    </message>
    <message>
        <source>축소</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>너비에 맞추기</source>
        <translation>Fit to width</translation>
    </message>
    <message>
        <source>페이지에 맞추기</source>
        <translation>Fit to page</translation>
    </message>
    <message>
        <source>확대</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>너비 맞춤</source>
        <translation>Fit width</translation>
    </message>
    <message>
        <source>쪽 맞춤</source>
        <translation>Fit page</translation>
    </message>
    <message>
        <source>연속 스크롤</source>
        <translation>Continuous scroll</translation>
    </message>
    <message>
        <source>한 쪽씩</source>
        <translation>Single page</translation>
    </message>
    <message>
        <source>두 쪽 보기</source>
        <translation>Two-page view</translation>
    </message>
    <message>
        <source>책 보기 (표지 따로)</source>
        <translation>Book view (separate cover)</translation>
    </message>
    <message>
        <source>이 쪽 즐겨찾기 해제</source>
        <translation>Remove this page from favourites</translation>
    </message>
    <message>
        <source>이 쪽을 즐겨찾기에 추가 (나중에 바로 열기)</source>
        <translation>Add this page to favourites (open it directly later)</translation>
    </message>
    <message>
        <source>야간 모드</source>
        <translation>Night mode</translation>
    </message>
    <message>
        <source>인쇄 미리보기</source>
        <translation>Print preview</translation>
    </message>
    <message>
        <source>인쇄 미리보기 (오버프린트): 인쇄소에서 찍힐 때처럼 겹쳐 찍기 설정을 반영해 봅니다. 보기만 바뀌고 파일은 그대로입니다.</source>
        <translation>Print preview (overprint): shows the overprint settings as a print shop would print them. Only the view changes; the file stays the same.</translation>
    </message>
    <message>
        <source>자동 스크롤</source>
        <translation>Auto scroll</translation>
    </message>
    <message>
        <source>발표</source>
        <translation>Present</translation>
    </message>
    <message>
        <source>나란히</source>
        <translation>Side by side</translation>
    </message>
    <message>
        <source>다른 탭의 문서를 오른쪽에 나란히 봅니다</source>
        <translation>View a document from another tab side by side on the right</translation>
    </message>
    <message>
        <source>영역 글자 인식: 이미지 속 글자를 드래그해 텍스트로 꺼냅니다</source>
        <translation>Recognize text in area: drag over text in a picture to take it out as text</translation>
    </message>
    <message>
        <source>읽기 멈춤</source>
        <translation>Stop reading</translation>
    </message>
    <message>
        <source>소리 내어 읽기</source>
        <translation>Read aloud</translation>
    </message>
    <message>
        <source>문장을 하나씩 읽고 읽는 곳을 표시합니다 (F9)</source>
        <translation>Reads sentence by sentence and marks where it is reading (F9)</translation>
    </message>
</context>
<context>
    <name>ChooserSupport</name>
    <message numerus="yes">
        <source>%1 - %2쪽</source>
        <extracomment>The file extracted pages are saved to: %1 the document&apos;s name, %2 the pages in ranges (&quot;3-5&quot;, &quot;1, 3-5, 8&quot;); n is how many pages.</extracomment>
        <translation>
            <numerusform>%1 - page %2</numerusform>
            <numerusform>%1 - pages %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 - %n개 페이지</source>
        <extracomment>The same name when the list of pages is too long for it.</extracomment>
        <translation>
            <numerusform>%1 - %n page</numerusform>
            <numerusform>%1 - %n pages</numerusform>
        </translation>
    </message>
    <message>
        <source>&apos;%1&apos; 파일이 없습니다.</source>
        <translation>There is no file &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 폴더가 없습니다.</source>
        <translation>There is no folder &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>홈</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>바탕 화면</source>
        <translation>Desktop</translation>
    </message>
    <message>
        <source>문서</source>
        <translation>Documents</translation>
    </message>
    <message>
        <source>다운로드</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>컴퓨터</source>
        <translation>Computer</translation>
    </message>
</context>
<context>
    <name>FileChooserDialog</name>
    <message>
        <source>상위 폴더</source>
        <translation>Parent folder</translation>
    </message>
    <message>
        <source>위치</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>이름</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>크기</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>수정한 날짜</source>
        <translation>Modified</translation>
    </message>
    <message>
        <source>파일 목록</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>불러오는 중…</source>
        <translation>Loading…</translation>
    </message>
    <message>
        <source>이 폴더를 열 수 없습니다.</source>
        <translation>This folder cannot be opened.</translation>
    </message>
    <message>
        <source>맞는 파일이 없습니다.</source>
        <translation>No matching files.</translation>
    </message>
    <message>
        <source>파일 이름</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>이름이나 경로를 입력하세요</source>
        <translation>Type a name or a path</translation>
    </message>
    <message>
        <source>파일 형식</source>
        <translation>File type</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>Open</translation>
    </message>
</context>
<context>
    <name>FieldPropertiesDialog</name>
    <message>
        <source>텍스트 칸</source>
        <translation>Text field</translation>
    </message>
    <message>
        <source>체크박스</source>
        <translation>Check box</translation>
    </message>
    <message>
        <source>라디오 단추</source>
        <translation>Radio button</translation>
    </message>
    <message>
        <source>목록 상자</source>
        <translation>Combo box</translation>
    </message>
    <message>
        <source>목록</source>
        <translation>List box</translation>
    </message>
    <message>
        <source>서명 칸</source>
        <translation>Signature field</translation>
    </message>
    <message>
        <source>단추</source>
        <translation>Button</translation>
    </message>
    <message>
        <source>필드 속성</source>
        <translation>Field properties</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>자동</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>양식 칸을 찾을 수 없습니다</source>
        <translation>Form field not found</translation>
    </message>
    <message>
        <source>필드 속성을 바꿨습니다</source>
        <translation>Field properties changed</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>복제할 쪽 번호를 입력하세요</source>
        <translation>Enter the page numbers to duplicate on</translation>
    </message>
    <message numerus="yes">
        <source>%n개 쪽에 같은 칸을 넣었습니다. 값은 함께 바뀝니다.</source>
        <translation>
            <numerusform>Added the field to %n page. Their values change together.</numerusform>
            <numerusform>Added the field to %n pages. Their values change together.</numerusform>
        </translation>
    </message>
    <message>
        <source>이름</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>도움말</source>
        <translation>Tooltip</translation>
    </message>
    <message>
        <source>마우스를 올리면 보이는 설명</source>
        <translation>Shown when the mouse is over the field</translation>
    </message>
    <message>
        <source>기본값</source>
        <translation>Default value</translation>
    </message>
    <message>
        <source>초기화하면 들어가는 값</source>
        <translation>Value after a form reset</translation>
    </message>
    <message>
        <source>글자 크기</source>
        <translation>Font size</translation>
    </message>
    <message>
        <source>정렬</source>
        <translation>Alignment</translation>
    </message>
    <message>
        <source>왼쪽</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>가운데</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>오른쪽</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>필수</source>
        <translation>Required</translation>
    </message>
    <message>
        <source>읽기 전용</source>
        <translation>Read-only</translation>
    </message>
    <message>
        <source>여러 줄</source>
        <translation>Multi-line</translation>
    </message>
    <message>
        <source>최대 글자 수</source>
        <translation>Max length</translation>
    </message>
    <message>
        <source>제한 없음</source>
        <translation>No limit</translation>
    </message>
    <message>
        <source>칸 나누기 (comb)</source>
        <translation>Comb of characters</translation>
    </message>
    <message>
        <source>목록 항목 (한 줄에 하나)</source>
        <translation>Options (one per line)</translation>
    </message>
    <message>
        <source>다른 쪽에 복제</source>
        <translation>Duplicate on pages</translation>
    </message>
    <message>
        <source>예: 2-5, 8 또는 모든 쪽</source>
        <translation>e.g. 2-5, 8 or all</translation>
    </message>
    <message>
        <source>복제</source>
        <translation>Duplicate</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>적용</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>FormDetectDialog</name>
    <message>
        <source>양식 칸 자동 인식</source>
        <translation>Detect form fields</translation>
    </message>
    <message>
        <source>%1쪽에서 찾은 입력 칸입니다. 만들 칸만 체크하고 이름을 고친 뒤 &apos;만들기&apos;를 누르세요.</source>
        <translation>Fields found on page %1. Keep the ones to create checked, fix their names and click &apos;Create&apos;.</translation>
    </message>
    <message numerus="yes">
        <source>입력 칸 %n개를 만들었습니다</source>
        <translation>
            <numerusform>Created %n field</numerusform>
            <numerusform>Created %n fields</numerusform>
        </translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>이전 쪽</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>%1쪽 / %2</source>
        <translation>Page %1 / %2</translation>
    </message>
    <message>
        <source>다음 쪽</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>모두 해제</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>모두 선택</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>이 쪽에서 입력 칸을 찾지 못했습니다. 글자 옆의 밑줄, 빈 표 칸, 네모 칸(□)을 찾습니다. 스캔한 문서는 먼저 글자 인식(OCR)을 해 보세요.</source>
        <translation>No fields found on this page. Underlines next to labels, empty table cells and boxes (□) are detected. Run text recognition (OCR) on scanned documents first.</translation>
    </message>
    <message>
        <source>이름</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message numerus="yes">
        <source>%n개 만들기</source>
        <translation>
            <numerusform>Create %n</numerusform>
            <numerusform>Create %n</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TabOrderDialog</name>
    <message>
        <source>탭 순서</source>
        <translation>Tab order</translation>
    </message>
    <message>
        <source>%1쪽 · Tab 키를 누르면 이 순서로 칸을 옮겨 다닙니다</source>
        <translation>Page %1 · the Tab key moves through the fields in this order</translation>
    </message>
    <message>
        <source>탭 순서를 바꿨습니다</source>
        <translation>Tab order changed</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>위에서 아래, 왼쪽에서 오른쪽 순서로 정렬했습니다</source>
        <translation>Sorted top to bottom, left to right</translation>
    </message>
    <message>
        <source>이전 쪽</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>%1쪽 / %2</source>
        <translation>Page %1 / %2</translation>
    </message>
    <message>
        <source>다음 쪽</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>위치 순서로</source>
        <translation>By position</translation>
    </message>
    <message>
        <source>이 쪽에는 양식 칸이 없습니다.</source>
        <translation>This page has no form fields.</translation>
    </message>
    <message>
        <source>앞으로</source>
        <translation>Move up</translation>
    </message>
    <message>
        <source>뒤로</source>
        <translation>Move down</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>순서 적용</source>
        <translation>Apply order</translation>
    </message>
</context>
<context>
    <name>Sensitive</name>
    <message>
        <source>주민등록번호</source>
        <translation>Resident registration number</translation>
    </message>
    <message>
        <source>카드번호</source>
        <translation>Card number</translation>
    </message>
    <message>
        <source>운전면허번호</source>
        <translation>Driver&apos;s licence number</translation>
    </message>
    <message>
        <source>전화번호</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>이메일</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>계좌번호</source>
        <translation>Account number</translation>
    </message>
    <message>
        <source>여권번호</source>
        <translation>Passport number</translation>
    </message>
    <message>
        <source>주소</source>
        <translation>Address</translation>
    </message>
</context>
<context>
    <name>CleanupDialogs</name>
    <message>
        <source>_정리</source>
        <translation>_cleaned</translation>
    </message>
    <message>
        <source>이미 있는 파일을 바꿀까요?</source>
        <translation>Replace the existing file?</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 파일이 이미 있습니다. 바꾸면 지금 내용은 사라집니다.</source>
        <translation>&apos;%1&apos; already exists. Replacing it discards its current contents.</translation>
    </message>
    <message>
        <source>바꾸기</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>숨은 정보 완전 제거</source>
        <translation>Remove all hidden information</translation>
    </message>
    <message>
        <source>배포하기 전에 문서에 숨어 있는 정보를 지우고 깨끗한 사본으로 저장합니다.</source>
        <translation>Removes hidden information from the document and saves a clean copy before you distribute it.</translation>
    </message>
    <message>
        <source>작성자·제목·프로그램 등 문서 정보와 XMP 메타데이터</source>
        <translation>Document info (author, title, app, etc.) and XMP metadata</translation>
    </message>
    <message>
        <source>자바스크립트와 자동 실행 동작</source>
        <translation>JavaScript and auto-run actions</translation>
    </message>
    <message>
        <source>썸네일, 편집 프로그램의 개인 데이터</source>
        <translation>Thumbnails and private data from editing apps</translation>
    </message>
    <message>
        <source>이전 편집 기록 (저장된 옛 버전)</source>
        <translation>Previous edit history (saved older versions)</translation>
    </message>
    <message>
        <source>보이지 않는 내용 스트림 명령</source>
        <translation>Invisible content stream commands</translation>
    </message>
    <message>
        <source>첨부 파일도 지우기</source>
        <translation>Also remove attachments</translation>
    </message>
    <message>
        <source>주석·메모도 모두 지우기</source>
        <translation>Also remove all comments and notes</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>깨끗한 사본 저장</source>
        <translation>Save clean copy</translation>
    </message>
    <message>
        <source>PDF 문서 (*.pdf)</source>
        <translation>PDF documents (*.pdf)</translation>
    </message>
    <message>
        <source>크기를 맞춘 사본을 만드는 중입니다… %1%</source>
        <translation>Making the resized copy… %1%</translation>
    </message>
    <message>
        <source>모든 쪽을 %1 크기로 맞췄습니다</source>
        <translation>Resized all pages to %1</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>만들지 못했습니다: </source>
        <translation>Couldn&apos;t create: </translation>
    </message>
    <message>
        <source>페이지 크기 통일</source>
        <translation>Normalize page size</translation>
    </message>
    <message>
        <source>크기가 제각각인 쪽을 같은 용지 크기로 맞춘 사본을 만듭니다. 가로 쪽은 가로 용지로 맞춥니다.</source>
        <translation>Creates a copy with pages of varying sizes resized to the same paper size. Landscape pages use landscape paper.</translation>
    </message>
    <message>
        <source>용지</source>
        <translation>Paper</translation>
    </message>
    <message>
        <source>여백</source>
        <translation>Margin</translation>
    </message>
    <message>
        <source>없음</source>
        <translation>None</translation>
    </message>
    <message>
        <source>사본 저장</source>
        <translation>Save a copy</translation>
    </message>
    <message>
        <source>크기를 맞춘 사본 저장</source>
        <translation>Save resized copy</translation>
    </message>
    <message>
        <source>한꺼번에 처리할 PDF 선택</source>
        <translation>Select PDFs to batch process</translation>
    </message>
    <message>
        <source>여러 파일 일괄 처리</source>
        <translation>Batch process multiple files</translation>
    </message>
    <message numerus="yes">
        <source>PDF %n개에 같은 작업을 한 번에 합니다. 원본은 그대로 두고 새 파일로 저장합니다.</source>
        <translation>
            <numerusform>Applies the same action to %n PDF at once. The original is kept and the result is saved as a new file.</numerusform>
            <numerusform>Applies the same action to %n PDFs at once. Originals are kept and results are saved as new files.</numerusform>
        </translation>
    </message>
    <message>
        <source>용량 줄이기</source>
        <translation>Reduce file size</translation>
    </message>
    <message>
        <source>흑백으로</source>
        <translation>Grayscale</translation>
    </message>
    <message>
        <source>페이지 번호</source>
        <translation>Page numbers</translation>
    </message>
    <message>
        <source>문서 정보 지우기</source>
        <translation>Clear document info</translation>
    </message>
    <message>
        <source>워터마크 (비우면 넣지 않음)</source>
        <translation>Watermark (leave blank for none)</translation>
    </message>
    <message>
        <source>예: 대외비</source>
        <translation>e.g. Confidential</translation>
    </message>
    <message>
        <source>암호 (비우면 설정하지 않음)</source>
        <translation>Password (leave blank for none)</translation>
    </message>
    <message>
        <source>파일 이름 뒤에 붙일 말</source>
        <translation>Suffix to add to file name</translation>
    </message>
    <message>
        <source>_처리</source>
        <translation>_processed</translation>
    </message>
    <message>
        <source>저장 폴더 선택 후 시작</source>
        <translation>Choose output folder and start</translation>
    </message>
    <message>
        <source>처리한 파일을 저장할 폴더</source>
        <translation>Folder to save processed files</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>스캔 문서 보정</source>
        <translation>Enhance scanned document</translation>
    </message>
    <message>
        <source>비뚤어진 스캔을 바로 세우고, 누런 종이를 흰색으로, 흐린 글씨를 진하게 만듭니다.</source>
        <translation>Straightens skewed scans, whitens yellowed paper and darkens faint text.</translation>
    </message>
    <message>
        <source>기울기 자동 바로잡기</source>
        <translation>Straighten automatically</translation>
    </message>
    <message>
        <source>배경을 희게, 글씨를 선명하게</source>
        <translation>Whiten the background, sharpen the text</translation>
    </message>
    <message>
        <source>글자가 없는 스캔 페이지만 (일반 문서 쪽은 그대로)</source>
        <translation>Only scanned pages without text (other pages stay as they are)</translation>
    </message>
    <message>
        <source>범위</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>모든 쪽</source>
        <translation>All pages</translation>
    </message>
    <message>
        <source>현재 쪽만</source>
        <translation>Current page only</translation>
    </message>
    <message>
        <source>보정한 쪽은 선명한 이미지로 바뀝니다. 되돌리기로 원래대로 돌릴 수 있습니다.</source>
        <translation>Enhanced pages are replaced by sharper images. Undo brings them back.</translation>
    </message>
    <message>
        <source>보정하기</source>
        <translation>Enhance</translation>
    </message>
</context>
<context>
    <name>EraseFollowUp</name>
    <message>
        <source>(인)</source>
        <translation>(Seal)</translation>
    </message>
    <message>
        <source>(인) 글자 넣기</source>
        <translation>Add the seal mark</translation>
    </message>
    <message>
        <source>지운 자리에 글자를 씁니다. 원래 글자 크기에 맞춰집니다.</source>
        <translation>Writes text in the erased spot, in the size of the text that was there.</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>도장</source>
        <translation>Seal</translation>
    </message>
    <message>
        <source>도장 넣기</source>
        <translation>Add seal</translation>
    </message>
    <message>
        <source>지운 자리에 도장이나 서명을 넣습니다. 넣은 뒤 위쪽 동그라미로 돌릴 수 있습니다.</source>
        <translation>Puts a seal or signature in the erased spot. Turn it afterwards with the circle above it.</translation>
    </message>
    <message>
        <source>저장한 서명·도장 %1</source>
        <translation>Saved signature/seal %1</translation>
    </message>
    <message>
        <source>도장 사진·스캔 불러오기…</source>
        <translation>Open a photo or scan of a seal…</translation>
    </message>
    <message>
        <source>도장 만들기…</source>
        <translation>Make a seal…</translation>
    </message>
    <message>
        <source>서명 그리기…</source>
        <translation>Draw a signature…</translation>
    </message>
</context>
<context>
    <name>PrivacyDialog</name>
    <message>
        <source>주민등록번호</source>
        <translation>Resident registration number</translation>
    </message>
    <message>
        <source>전화번호</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>이메일</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>계좌번호</source>
        <translation>Account number</translation>
    </message>
    <message>
        <source>카드번호</source>
        <translation>Card number</translation>
    </message>
    <message>
        <source>주소</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>여권번호</source>
        <translation>Passport number</translation>
    </message>
    <message>
        <source>운전면허번호</source>
        <translation>Driver&apos;s licence number</translation>
    </message>
    <message>
        <source>개인정보 자동 가리기</source>
        <translation>Auto-redact personal info</translation>
    </message>
    <message>
        <source>문서에서 개인정보를 찾아 가릴 곳으로 표시합니다. 적용하면 글자가 문서에서 완전히 지워집니다.</source>
        <translation>Finds personal information in the document and marks it for redaction. Once applied, the text is permanently removed from the document.</translation>
    </message>
    <message>
        <source>가릴 개인정보를 찾지 못했습니다</source>
        <translation>No personal information found to redact</translation>
    </message>
    <message numerus="yes">
        <source>%n곳을 가리기 표시했습니다. 확인 후 &apos;가리기 적용&apos;을 누르세요</source>
        <translation>
            <numerusform>Marked %n area for redaction. Review it, then click &apos;Apply redactions&apos;</numerusform>
            <numerusform>Marked %n areas for redaction. Review them, then click &apos;Apply redactions&apos;</numerusform>
        </translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message numerus="yes">
        <source>%n곳</source>
        <translation>
            <numerusform>%n area</numerusform>
            <numerusform>%n areas</numerusform>
        </translation>
    </message>
    <message>
        <source>찾은 개인정보가 없습니다</source>
        <translation>No personal information found.</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>개인정보를 찾는 중입니다…</source>
        <translation>Looking for personal information…</translation>
    </message>
    <message>
        <source>글자가 없는 쪽은 찾지 못했습니다: %1 · 먼저 글자 인식(OCR)을 하세요</source>
        <translation>Pages without text were not searched: %1 · Run text recognition (OCR) first</translation>
    </message>
    <message numerus="yes">
        <source>모두 %n곳 · 적용하기 전에 문서에서 빨간 표시를 확인하고 필요 없는 표시는 지울 수 있습니다.</source>
        <translation>
            <numerusform>%n area in total · Before applying, review the red marks in the document and remove any you don&apos;t need.</numerusform>
            <numerusform>%n areas in total · Before applying, review the red marks in the document and remove any you don&apos;t need.</numerusform>
        </translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>표시만 하기</source>
        <translation>Mark only</translation>
    </message>
    <message>
        <source>모두 가리기</source>
        <translation>Redact all</translation>
    </message>
</context>
<context>
    <name>ReplaceDialog</name>
    <message>
        <source>찾아 바꾸기</source>
        <translation>Find and replace</translation>
    </message>
    <message numerus="yes">
        <source>%n개를 바꿨습니다</source>
        <translation>
            <numerusform>Replaced %n</numerusform>
            <numerusform>Replaced %n</numerusform>
        </translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>바꿀 글자를 찾지 못했습니다</source>
        <translation>Found no text to replace</translation>
    </message>
    <message>
        <source>문서가 닫혀 되돌리지 않았습니다</source>
        <translation>The document was closed, so nothing was undone.</translation>
    </message>
    <message>
        <source>그 뒤에 다른 편집이 있어 바꾸기를 되돌릴 수 없습니다. 편집 메뉴의 되돌리기를 쓰세요.</source>
        <translation>Other edits were made since, so the replacement can&apos;t be undone here. Use Undo in the Edit menu.</translation>
    </message>
    <message>
        <source>바꾸기를 멈췄습니다. 이미 바꾼 줄은 편집 메뉴의 되돌리기로 되돌릴 수 있습니다.</source>
        <translation>Replacing stopped. Lines already replaced can be undone with Undo in the Edit menu.</translation>
    </message>
    <message>
        <source>찾을 글자</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>예: 2025년</source>
        <translation>e.g. 2025</translation>
    </message>
    <message>
        <source>바꿀 글자</source>
        <translation>Replace with</translation>
    </message>
    <message>
        <source>비워 두면 찾은 글자를 지웁니다</source>
        <translation>Leave empty to delete the text found</translation>
    </message>
    <message>
        <source>대소문자 구분</source>
        <translation>Match case</translation>
    </message>
    <message numerus="yes">
        <source>%n개 찾음</source>
        <translation>
            <numerusform>%n found</numerusform>
            <numerusform>%n found</numerusform>
        </translation>
    </message>
    <message>
        <source>찾은 항목 없음</source>
        <translation>No matches</translation>
    </message>
    <message>
        <source>글자가 들어 있는 줄을 원래 글꼴·크기·색으로 다시 씁니다. 한 줄 안에 있는 글자만 바꿀 수 있습니다.</source>
        <translation>Lines holding the text are rewritten in their original font, size and colour. Only text within one line can be replaced.</translation>
    </message>
    <message>
        <source>바꾸는 중입니다… %1%</source>
        <translation>Replacing… %1%</translation>
    </message>
    <message>
        <source>바꾸는 중입니다…</source>
        <translation>Replacing…</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>모두 바꾸기</source>
        <translation>Replace all</translation>
    </message>
</context>
<context>
    <name>PanelTextBoxSection</name>
    <message>
        <source>자동 (한글은 Pretendard)</source>
        <translation>Automatic (Pretendard for Korean)</translation>
    </message>
    <message>
        <source>맑은 고딕</source>
        <translation>Malgun Gothic</translation>
    </message>
    <message>
        <source>바탕</source>
        <translation>Batang</translation>
    </message>
    <message>
        <source>굴림</source>
        <translation>Gulim</translation>
    </message>
    <message>
        <source>글꼴</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>굵게</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>기울임</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>왼쪽 정렬</source>
        <translation>Align left</translation>
    </message>
    <message>
        <source>가운데 정렬</source>
        <translation>Align centre</translation>
    </message>
    <message>
        <source>오른쪽 정렬</source>
        <translation>Align right</translation>
    </message>
    <message>
        <source>줄 간격</source>
        <translation>Line spacing</translation>
    </message>
    <message>
        <source>배경</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>테두리</source>
        <translation>Border</translation>
    </message>
</context>
<context>
    <name>AttachmentPanel</name>
    <message>
        <source> · %1쪽</source>
        <translation> · Page %1</translation>
    </message>
    <message>
        <source> · 문서 첨부</source>
        <translation> · Document attachment</translation>
    </message>
    <message>
        <source>첨부 아이콘을 놓을 곳을 클릭하세요</source>
        <translation>Click where to place the attachment icon</translation>
    </message>
    <message>
        <source>파일 첨부하기</source>
        <translation>Attach a file</translation>
    </message>
    <message>
        <source>첨부된 파일이 없습니다</source>
        <translation>No attachments</translation>
    </message>
    <message>
        <source>첨부 파일 목록</source>
        <translation>Attached files</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>LayersPanel</name>
    <message>
        <source>이 문서에는 레이어가 없습니다</source>
        <translation>This document has no layers</translation>
    </message>
    <message>
        <source>레이어 목록</source>
        <translation>Layers</translation>
    </message>
    <message>
        <source>(이름 없음)</source>
        <translation>(Untitled)</translation>
    </message>
</context>
<context>
    <name>DigitalSignDialog</name>
    <message>
        <source>인증서로 디지털 서명</source>
        <translation>Digitally sign with certificate</translation>
    </message>
    <message>
        <source>이 컴퓨터에 설치된 인증서나 PFX 파일로 서명합니다. 서명 후 문서를 고치면 서명이 무효로 표시됩니다.</source>
        <translation>Sign with a certificate installed on this computer or a PFX file. If the document is changed after signing, the signature will be shown as invalid.</translation>
    </message>
    <message>
        <source>서명이 들어갈 상자를 페이지에 드래그하세요</source>
        <translation>Drag a box on the page where the signature should go</translation>
    </message>
    <message>
        <source>인증서 (*.pfx *.p12)</source>
        <translation>Certificates (*.pfx *.p12)</translation>
    </message>
    <message>
        <source>인증서</source>
        <translation>Certificate</translation>
    </message>
    <message>
        <source>발급: %1 · %2까지%3</source>
        <translation>Issued by: %1 · Valid until %2%3</translation>
    </message>
    <message>
        <source> (만료)</source>
        <translation> (expired)</translation>
    </message>
    <message>
        <source>이 컴퓨터의 인증서 저장소에 서명용 인증서가 없습니다. 아래에서 PFX 파일을 고르세요.</source>
        <translation>No signing certificates found in this computer&apos;s certificate store. Choose a PFX file below.</translation>
    </message>
    <message>
        <source>PFX 파일에서…</source>
        <translation>From PFX file…</translation>
    </message>
    <message>
        <source>PFX 암호</source>
        <translation>PFX password</translation>
    </message>
    <message>
        <source>사유</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>장소</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>내용을 확인하고 승인합니다</source>
        <translation>I have reviewed and approve this content</translation>
    </message>
    <message>
        <source>예: 서울</source>
        <translation>e.g. Seoul</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>서명 위치 그리기</source>
        <translation>Draw signature area</translation>
    </message>
    <message>
        <source>이 문서는 변경할 수 없도록 인증되어 있습니다. 서명하면 인증이 깨지고, 문서가 인증 뒤에 바뀐 것으로 표시됩니다.</source>
        <translation>This document is certified against any change. Signing it breaks the certification, and the document will show as changed after certification.</translation>
    </message>
    <message>
        <source>인증을 깨고 서명 위치 그리기</source>
        <translation>Break the certification and draw the signature box</translation>
    </message>
</context>
<context>
    <name>PageBanners</name>
    <message>
        <source>서명을 확인하는 중…</source>
        <translation>Checking signatures…</translation>
    </message>
    <message numerus="yes">
        <source>디지털 서명 %n개 · 서명 후 바뀐 내용 없음</source>
        <translation>
            <numerusform>%n digital signature · No changes since signing</numerusform>
            <numerusform>%n digital signatures · No changes since signing</numerusform>
        </translation>
    </message>
    <message>
        <source>글자를 읽는 중입니다…</source>
        <translation>Reading the text…</translation>
    </message>
    <message>
        <source>글자 고치기 중 · 고칠 글자를 드래그하세요</source>
        <translation>Editing text · drag over the text to change</translation>
    </message>
    <message>
        <source>끝내기 (Esc)</source>
        <translation>Done (Esc)</translation>
    </message>
    <message numerus="yes">
        <source>디지털 서명 %n개</source>
        <translation>
            <numerusform>%n digital signature</numerusform>
            <numerusform>%n digital signatures</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>서명 유효</source>
        <translation>
            <numerusform>Signature is valid</numerusform>
            <numerusform>Signatures are valid</numerusform>
        </translation>
    </message>
    <message>
        <source>손상된 서명 있음</source>
        <translation>A signature is damaged</translation>
    </message>
    <message>
        <source>문서 전체에 서명됨</source>
        <translation>Whole document signed</translation>
    </message>
    <message>
        <source>서명 후 바뀐 내용 있음</source>
        <translation>Changed after signing</translation>
    </message>
</context>
<context>
    <name>SealAllDialog</name>
    <message>
        <source>간인 · 모든 쪽에 도장</source>
        <translation>Tally seal · Seal on all pages</translation>
    </message>
    <message>
        <source>계약서처럼 여러 쪽으로 된 문서에 한 번에 도장을 찍습니다.</source>
        <translation>Applies a seal to every page of a multi-page document, such as a contract, in one go.</translation>
    </message>
    <message numerus="yes">
        <source>%n개 쪽에 도장을 찍었습니다</source>
        <translation>
            <numerusform>Seal applied to %n page</numerusform>
            <numerusform>Seal applied to %n pages</numerusform>
        </translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>간인</source>
        <translation>Tally seal</translation>
    </message>
    <message>
        <source>도장을 쪽 수만큼 나눠 각 쪽 오른쪽 끝에 찍습니다</source>
        <translation>Splits the seal across the pages and stamps a slice on the right edge of each page</translation>
    </message>
    <message>
        <source>모든 쪽에 도장</source>
        <translation>Seal on every page</translation>
    </message>
    <message>
        <source>모든 쪽 오른쪽 아래 같은 자리에 찍습니다</source>
        <translation>Stamps in the same spot at the bottom right of every page</translation>
    </message>
    <message>
        <source>도장 미리 보기</source>
        <translation>Seal preview</translation>
    </message>
    <message>
        <source>도장 이름</source>
        <translation>Seal name</translation>
    </message>
    <message>
        <source>원형</source>
        <translation>Round</translation>
    </message>
    <message>
        <source>사각</source>
        <translation>Square</translation>
    </message>
    <message>
        <source>저장된 서명 사용:</source>
        <translation>Use saved signature:</translation>
    </message>
    <message>
        <source>저장한 서명·도장 %1</source>
        <translation>Saved signature/seal %1</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>간인 찍기</source>
        <translation>Apply tally seal</translation>
    </message>
    <message>
        <source>모든 쪽에 찍기</source>
        <translation>Stamp all pages</translation>
    </message>
</context>
<context>
    <name>SignatureDialog</name>
    <message>
        <source>바탕</source>
        <translation>Batang</translation>
    </message>
    <message>
        <source>바탕체</source>
        <translation>BatangChe</translation>
    </message>
    <message>
        <source>궁서</source>
        <translation>Gungsuh</translation>
    </message>
    <message>
        <source>궁서체</source>
        <translation>GungsuhChe</translation>
    </message>
    <message>
        <source>맑은 고딕</source>
        <translation>Malgun Gothic</translation>
    </message>
    <message>
        <source>굴림</source>
        <translation>Gulim</translation>
    </message>
    <message>
        <source>굴림체</source>
        <translation>GulimChe</translation>
    </message>
    <message>
        <source>돋움</source>
        <translation>Dotum</translation>
    </message>
    <message>
        <source>돋움체</source>
        <translation>DotumChe</translation>
    </message>
    <message>
        <source>나눔명조</source>
        <translation>Nanum Myeongjo</translation>
    </message>
    <message>
        <source>나눔고딕</source>
        <translation>Nanum Gothic</translation>
    </message>
    <message>
        <source>서명과 도장</source>
        <translation>Signatures and seals</translation>
    </message>
    <message>
        <source>만든 서명이나 도장이 지운 자리에 바로 들어갑니다. 다음에도 쓸 수 있게 저장됩니다.</source>
        <translation>The signature or seal goes straight into the erased spot, and is saved for next time.</translation>
    </message>
    <message>
        <source>만든 뒤 페이지에서 넣을 곳을 클릭하세요. 서명과 도장은 다음에도 쓸 수 있게 저장됩니다.</source>
        <translation>When it&apos;s ready, click where it should go on the page. Signatures and seals are saved for next time.</translation>
    </message>
    <message>
        <source>서명</source>
        <translation>Signature</translation>
    </message>
    <message>
        <source>도장</source>
        <translation>Seal</translation>
    </message>
    <message>
        <source>기본 글꼴</source>
        <translation>Default font</translation>
    </message>
    <message>
        <source>서명·도장 이미지 선택</source>
        <translation>Choose a signature or seal image</translation>
    </message>
    <message>
        <source>이미지 (*.png *.jpg *.jpeg *.bmp *.webp)</source>
        <translation>Images (*.png *.jpg *.jpeg *.bmp *.webp)</translation>
    </message>
    <message>
        <source>그리기</source>
        <translation>Draw</translation>
    </message>
    <message>
        <source>입력</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>이미지</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>여기에 서명하세요</source>
        <translation>Sign here</translation>
    </message>
    <message>
        <source>서명 그리는 곳</source>
        <translation>Signature drawing area</translation>
    </message>
    <message>
        <source>지우기</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>이름</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>서명·도장 이미지 선택…</source>
        <translation>Choose a signature or seal image…</translation>
    </message>
    <message>
        <source>종이에 찍은 도장을 사진 찍거나 스캔한 것도 됩니다. 흰 바탕은 저절로 투명해집니다.</source>
        <translation>A photo or scan of a seal stamped on paper works too. The white paper becomes transparent automatically.</translation>
    </message>
    <message>
        <source>흰 바탕 투명하게 (도장·서명 사진)</source>
        <translation>Transparent white paper (seal/signature photos)</translation>
    </message>
    <message>
        <source>다른 이미지…</source>
        <translation>Other image…</translation>
    </message>
    <message>
        <source>이름 또는 회사명</source>
        <translation>Name or company</translation>
    </message>
    <message>
        <source>도장 이름</source>
        <translation>Seal name</translation>
    </message>
    <message>
        <source>원형 (개인)</source>
        <translation>Round (personal)</translation>
    </message>
    <message>
        <source>사각 (법인)</source>
        <translation>Square (corporate)</translation>
    </message>
    <message>
        <source>도장 글꼴</source>
        <translation>Seal font</translation>
    </message>
    <message>
        <source>이 컴퓨터에 설치된 한글 글꼴은 모두 고를 수 있습니다. 새로 설치한 글꼴은 프로그램을 다시 켜면 나타납니다. 공식 인감 대신 쓸 수는 없습니다.</source>
        <translation>Any Hangul font installed on this computer can be used. Newly installed fonts appear after restarting the program. Not a substitute for an official registered seal.</translation>
    </message>
    <message>
        <source>도장 미리 보기</source>
        <translation>Seal preview</translation>
    </message>
    <message>
        <source>잉크</source>
        <translation>Ink</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>지운 자리에 넣기</source>
        <translation>Put in the erased spot</translation>
    </message>
    <message>
        <source>넣을 위치 고르기</source>
        <translation>Choose position</translation>
    </message>
</context>
<context>
    <name>SignaturePanel</name>
    <message>
        <source>아직 서명하지 않았습니다</source>
        <translation>Not signed yet</translation>
    </message>
    <message>
        <source>확인 중…</source>
        <translation>Checking…</translation>
    </message>
    <message>
        <source>서명이 손상되었거나 내용이 바뀌었습니다</source>
        <translation>The signature is corrupted or the content has changed</translation>
    </message>
    <message>
        <source>서명 후 문서가 수정되었습니다</source>
        <translation>The document was modified after signing</translation>
    </message>
    <message>
        <source>유효한 서명 · 신뢰할 수 있는 인증서</source>
        <translation>Valid signature · Trusted certificate</translation>
    </message>
    <message>
        <source>내용은 그대로입니다 · 자체 서명 인증서</source>
        <translation>Content unchanged · Self-signed certificate</translation>
    </message>
    <message>
        <source>내용은 그대로입니다 · 인증서를 확인할 수 없음</source>
        <translation>Content unchanged · Certificate could not be verified</translation>
    </message>
    <message>
        <source>빈 서명 칸</source>
        <translation>Empty signature field</translation>
    </message>
    <message>
        <source>서명자 알 수 없음</source>
        <translation>Unknown signer</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>인증서로 서명하기</source>
        <translation>Sign with certificate</translation>
    </message>
    <message>
        <source>이 문서에는 디지털 서명이 없습니다</source>
        <translation>This document has no digital signatures</translation>
    </message>
    <message>
        <source>서명 목록</source>
        <translation>Signatures</translation>
    </message>
    <message>
        <source>내용은 그대로입니다 · %1</source>
        <translation>Content unchanged · %1</translation>
    </message>
</context>
<context>
    <name>PanelMeasureSection</name>
    <message>
        <source>측정값</source>
        <translation>Measurement</translation>
    </message>
    <message>
        <source>면적 %1 %2² · 둘레 %3 %2</source>
        <translation>Area %1 %2² · perimeter %3 %2</translation>
    </message>
    <message>
        <source>길이 %1 %2</source>
        <translation>Length %1 %2</translation>
    </message>
    <message>
        <source>축척: %1</source>
        <translation>Scale: %1</translation>
    </message>
</context>
<context>
    <name>HeaderFooterDialog</name>
    <message>
        <source>머리글 / 바닥글</source>
        <translation>Header / footer</translation>
    </message>
    <message>
        <source>{n} 쪽 번호 · {total} 전체 쪽 수 · {date} 오늘 날짜 · {file} 파일 이름 · {bates} 베이츠 번호</source>
        <translation>{n} page number · {total} total pages · {date} today&apos;s date · {file} file name · {bates} Bates number</translation>
    </message>
    <message>
        <source>머리글/바닥글을 넣었습니다</source>
        <translation>Header/footer added</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>머리글 (위)</source>
        <translation>Header (top)</translation>
    </message>
    <message>
        <source>왼쪽</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>가운데</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>오른쪽</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>바닥글 (아래)</source>
        <translation>Footer (bottom)</translation>
    </message>
    <message>
        <source>글자 크기</source>
        <translation>Font size</translation>
    </message>
    <message>
        <source>시작 번호</source>
        <translation>Start number</translation>
    </message>
    <message>
        <source>여백(pt)</source>
        <translation>Margin (pt)</translation>
    </message>
    <message>
        <source>베이츠 접두어</source>
        <translation>Bates prefix</translation>
    </message>
    <message>
        <source>자릿수</source>
        <translation>Digits</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>모든 페이지에 넣기</source>
        <translation>Apply to all pages</translation>
    </message>
    <message>
        <source>비워 두면 넣지 않음</source>
        <translation>Leave blank to omit</translation>
    </message>
</context>
<context>
    <name>MeasureScaleDialog</name>
    <message>
        <source>측정 축척</source>
        <translation>Measurement scale</translation>
    </message>
    <message>
        <source>도면의 길이를 실제 길이로 바꿔 표시합니다. 길이·면적·둘레 측정에 함께 쓰입니다.</source>
        <translation>Shows lengths on the drawing as real-world lengths. Used by the length, area and perimeter tools.</translation>
    </message>
    <message>
        <source>길이는 0보다 큰 숫자로 입력하세요</source>
        <translation>Enter lengths as numbers greater than 0</translation>
    </message>
    <message>
        <source>축척이 너무 크거나 작습니다. 도면 1 mm가 실제 0.000001 mm에서 1000 km 사이가 되게 입력하세요</source>
        <translation>The scale is too large or too small. Enter one where 1 mm of drawing is between 0.000001 mm and 1000 km.</translation>
    </message>
    <message>
        <source>측정 축척: %1</source>
        <translation>Measurement scale: %1</translation>
    </message>
    <message>
        <source>측정 축척을 실제 크기로 되돌렸습니다</source>
        <translation>Measurement scale reset to actual size</translation>
    </message>
    <message>
        <source>자주 쓰는 축척</source>
        <translation>Common scales</translation>
    </message>
    <message>
        <source>도면 길이 = 실제 길이</source>
        <translation>Drawing length = real length</translation>
    </message>
    <message>
        <source>도면 길이</source>
        <translation>Drawing length</translation>
    </message>
    <message>
        <source>도면 길이 단위</source>
        <translation>Drawing length unit</translation>
    </message>
    <message>
        <source>실제 길이</source>
        <translation>Real length</translation>
    </message>
    <message>
        <source>실제 길이 단위</source>
        <translation>Real length unit</translation>
    </message>
    <message>
        <source>표시 단위</source>
        <translation>Display unit</translation>
    </message>
    <message>
        <source>자동 (실제 길이 단위)</source>
        <translation>Automatic (unit of the real length)</translation>
    </message>
    <message>
        <source>현재 축척: %1</source>
        <translation>Current scale: %1</translation>
    </message>
    <message>
        <source>현재 축척: 실제 크기 (1:1)</source>
        <translation>Current scale: actual size (1:1)</translation>
    </message>
    <message>
        <source>초기화</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>적용</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>MetadataDialog</name>
    <message>
        <source>문서 속성</source>
        <translation>Document properties</translation>
    </message>
    <message>
        <source>%1 · %2쪽</source>
        <translation>%1 · %2Page</translation>
    </message>
    <message>
        <source>문서 정보를 바꿨습니다. 저장하면 반영됩니다.</source>
        <translation>Document info changed. It will take effect when you save.</translation>
    </message>
    <message>
        <source>파일</source>
        <translation>File</translation>
    </message>
    <message>
        <source>크기</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>쪽 크기</source>
        <translation>Page size</translation>
    </message>
    <message>
        <source>형식</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>암호화</source>
        <translation>Encryption</translation>
    </message>
    <message>
        <source>없음</source>
        <translation>None</translation>
    </message>
    <message>
        <source>만든 프로그램</source>
        <translation>Created by</translation>
    </message>
    <message>
        <source>제목</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>작성자</source>
        <translation>Author</translation>
    </message>
    <message>
        <source>주제</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>키워드</source>
        <translation>Keywords</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>적용</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>PageLabelsDialog</name>
    <message>
        <source>번호 없음 (접두어만)</source>
        <translation>No number (prefix only)</translation>
    </message>
    <message>
        <source>쪽 번호 체계</source>
        <translation>Page labels</translation>
    </message>
    <message>
        <source>앞부분은 i, ii, 본문은 1, 2처럼 구간마다 쪽 번호 모양을 정합니다.</source>
        <translation>Choose the page numbering for each range, e.g. i, ii for the front matter and 1, 2 for the body.</translation>
    </message>
    <message>
        <source>시작 쪽이 같은 구간이 있습니다.</source>
        <translation>Two ranges start on the same page.</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>쪽 번호 체계를 바꿨습니다</source>
        <translation>Page labels changed</translation>
    </message>
    <message>
        <source>쪽 번호 체계를 지웠습니다</source>
        <translation>Page labels removed</translation>
    </message>
    <message>
        <source>구간이 너무 많아 여기서 고칠 수 없습니다. 모두 지운 뒤 다시 정하세요.</source>
        <translation>There are too many ranges to edit here. Remove them all, then set them again.</translation>
    </message>
    <message>
        <source>시작 쪽</source>
        <translation>From page</translation>
    </message>
    <message>
        <source>모양</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>접두어</source>
        <translation>Prefix</translation>
    </message>
    <message>
        <source>시작 번호</source>
        <translation>Start at</translation>
    </message>
    <message>
        <source>예: A-</source>
        <translation>e.g. A-</translation>
    </message>
    <message>
        <source>구간 삭제</source>
        <translation>Remove range</translation>
    </message>
    <message>
        <source>구간 추가</source>
        <translation>Add range</translation>
    </message>
    <message>
        <source>미리 보기</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>모두 지우기</source>
        <translation>Remove all</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>적용</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>PageNumberDialog</name>
    <message>
        <source>페이지 번호</source>
        <translation>Page numbers</translation>
    </message>
    <message>
        <source>모든 페이지에 번호를 넣습니다.</source>
        <translation>Adds numbers to every page.</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>형식</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>{n}쪽</source>
        <translation>Page {n}</translation>
    </message>
    <message>
        <source>위치</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>위 왼쪽</source>
        <translation>Top left</translation>
    </message>
    <message>
        <source>위 가운데</source>
        <translation>Top center</translation>
    </message>
    <message>
        <source>위 오른쪽</source>
        <translation>Top right</translation>
    </message>
    <message>
        <source>아래 왼쪽</source>
        <translation>Bottom left</translation>
    </message>
    <message>
        <source>아래 가운데</source>
        <translation>Bottom center</translation>
    </message>
    <message>
        <source>아래 오른쪽</source>
        <translation>Bottom right</translation>
    </message>
    <message>
        <source>시작 번호</source>
        <translation>Start number</translation>
    </message>
    <message>
        <source>글자 크기</source>
        <translation>Font size</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>넣기</source>
        <translation>Insert</translation>
    </message>
</context>
<context>
    <name>SaveOptionsDialog</name>
    <message>
        <source>가볍게</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>화질을 유지하며 정리만 합니다 (이미지 그대로)</source>
        <translation>Cleans up only, keeping quality (images unchanged)</translation>
    </message>
    <message>
        <source>권장</source>
        <translation>Recommended</translation>
    </message>
    <message>
        <source>화면과 일반 인쇄에 충분합니다 (150 dpi)</source>
        <translation>Good for screen and standard printing (150 dpi)</translation>
    </message>
    <message>
        <source>추천</source>
        <translation>Recommended</translation>
    </message>
    <message>
        <source>최대 압축</source>
        <translation>Maximum compression</translation>
    </message>
    <message>
        <source>이메일 첨부용으로 가장 작게 (96 dpi)</source>
        <translation>Smallest, for email attachments (96 dpi)</translation>
    </message>
    <message>
        <source>암호로 보호</source>
        <translation>Protect with password</translation>
    </message>
    <message>
        <source>용량 줄이기</source>
        <translation>Reduce file size</translation>
    </message>
    <message>
        <source>AES-256으로 암호화합니다. 암호를 잊으면 문서를 열 수 없습니다.</source>
        <translation>Encrypts with AES-256. If you forget the password, you won&apos;t be able to open the document.</translation>
    </message>
    <message>
        <source>현재 %1 · 이미지 해상도를 낮추고 중복 데이터를 정리합니다.</source>
        <translation>Currently %1 · Lowers image resolution and removes duplicate data.</translation>
    </message>
    <message>
        <source>_보호</source>
        <translation>_protected</translation>
    </message>
    <message>
        <source>_압축</source>
        <translation>_compressed</translation>
    </message>
    <message>
        <source>문서를 열 때 필요한 암호</source>
        <translation>Password required to open the document</translation>
    </message>
    <message>
        <source>암호 확인</source>
        <translation>Confirm password</translation>
    </message>
    <message>
        <source>두 암호가 다릅니다</source>
        <translation>Passwords don&apos;t match</translation>
    </message>
    <message>
        <source>허용할 작업</source>
        <translation>Allowed actions</translation>
    </message>
    <message>
        <source>인쇄</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>텍스트 복사</source>
        <translation>Copy text</translation>
    </message>
    <message>
        <source>편집과 주석</source>
        <translation>Editing and comments</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>암호 걸고 저장…</source>
        <translation>Save with password…</translation>
    </message>
    <message>
        <source>압축해서 저장…</source>
        <translation>Save compressed…</translation>
    </message>
    <message>
        <source>이 문서의 서명은 새로 쓰는 사본에서 무효가 되므로 사본에서는 지웁니다. 원본 파일의 서명은 그대로 남습니다.</source>
        <translation>The copy is written anew, where this document&apos;s signatures would be invalid, so they are removed from the copy. The original file keeps its signatures.</translation>
    </message>
    <message>
        <source>서명을 지우고 암호 걸고 저장…</source>
        <translation>Remove signatures and save with password…</translation>
    </message>
    <message>
        <source>서명을 지우고 압축해서 저장…</source>
        <translation>Remove signatures and save compressed…</translation>
    </message>
</context>
<context>
    <name>WatermarkDialog</name>
    <message>
        <source>워터마크</source>
        <translation>Watermark</translation>
    </message>
    <message>
        <source>모든 페이지 가운데에 글자를 비스듬히 넣습니다.</source>
        <translation>Adds diagonal text across the center of every page.</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>대외비</source>
        <translation>Internal use only</translation>
    </message>
    <message>
        <source>워터마크 문구</source>
        <translation>Watermark text</translation>
    </message>
    <message>
        <source>색상</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>크기</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>불투명도</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>각도</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>미리 보기</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>모든 페이지에 넣기</source>
        <translation>Apply to all pages</translation>
    </message>
</context>
<context>
    <name>PdfTools</name>
    <message>
        <source>파일을 저장할 수 없습니다: %1</source>
        <translation>Cannot save the file: %1</translation>
    </message>
    <message>
        <source>_처리</source>
        <translation>_processed</translation>
    </message>
    <message>
        <source>일괄 처리 중</source>
        <translation>Batch processing</translation>
    </message>
    <message>
        <source> (암호)</source>
        <translation> (password)</translation>
    </message>
    <message numerus="yes">
        <source>취소했습니다. (%n개 완료)</source>
        <translation>
            <numerusform>Canceled. (%n completed)</numerusform>
            <numerusform>Canceled. (%n completed)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>취소했습니다. 이미 만든 이미지 파일 %n개를 지웠습니다.</source>
        <extracomment>A cancelled export of pages as pictures; n: the pictures it had written and removed again.</extracomment>
        <translation>
            <numerusform>Canceled. Deleted %n image file already written.</numerusform>
            <numerusform>Canceled. Deleted %n image files already written.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n개 파일을 처리했습니다.</source>
        <translation>
            <numerusform>Processed %n file.</numerusform>
            <numerusform>Processed %n files.</numerusform>
        </translation>
    </message>
    <message>
        <source> 처리하지 못한 파일: %1</source>
        <translation> Files that could not be processed: %1</translation>
    </message>
    <message>
        <source>이미지 추출 중</source>
        <translation>Extracting images</translation>
    </message>
    <message>
        <source>문서를 닫아서 작업을 멈췄습니다.</source>
        <translation>The document was closed, so the task stopped.</translation>
    </message>
    <message>
        <source>%1 / %2쪽</source>
        <translation>%1 / %2 pages</translation>
    </message>
    <message>
        <source>취소했습니다.</source>
        <translation>Canceled.</translation>
    </message>
    <message>
        <source>문서에 추출할 이미지가 없습니다.</source>
        <translation>The document has no images to extract.</translation>
    </message>
    <message numerus="yes">
        <source>이미지 %n개를 저장했습니다.</source>
        <translation>
            <numerusform>Saved %n image.</numerusform>
            <numerusform>Saved %n images.</numerusform>
        </translation>
    </message>
    <message>
        <source>파일의 개체 목록(상호 참조 표)이 손상되어 파일 전체를 훑어서 읽었습니다</source>
        <translation>The file&apos;s cross-reference table was damaged, so the whole file was scanned to read it</translation>
    </message>
    <message>
        <source>쪽 구조에 순환 참조가 있어 무시했습니다</source>
        <translation>A loop in the page tree was ignored</translation>
    </message>
    <message>
        <source>쪽 구조가 너무 깊게 중첩되어 일부를 건너뛰었습니다</source>
        <translation>The page tree was nested too deeply; part of it was skipped</translation>
    </message>
    <message>
        <source>쪽이 너무 많아 나머지 쪽을 건너뛰었습니다</source>
        <translation>Too many pages; the remaining pages were skipped</translation>
    </message>
    <message>
        <source>%1쪽을 읽을 수 없습니다</source>
        <translation>Page %1 could not be read</translation>
    </message>
    <message>
        <source>%1쪽의 내용 일부를 읽지 못해 건너뛰었습니다</source>
        <translation>Part of the content of page %1 could not be read and was skipped</translation>
    </message>
    <message>
        <source>%1쪽의 내용에 문제가 있습니다</source>
        <translation>The content of page %1 has a problem</translation>
    </message>
    <message>
        <source>데이터 개체 %1을(를) 읽지 못했습니다</source>
        <translation>Data object %1 could not be read</translation>
    </message>
    <message>
        <source>개체 %1을(를) 읽지 못했습니다</source>
        <translation>Object %1 could not be read</translation>
    </message>
    <message>
        <source>%1쪽에 문제가 있습니다</source>
        <translation>Page %1 has a problem</translation>
    </message>
    <message>
        <source>문서를 검사하는 중</source>
        <translation>Checking the document</translation>
    </message>
    <message>
        <source>문제를 찾지 못했습니다.</source>
        <translation>No problems found.</translation>
    </message>
    <message numerus="yes">
        <source>검사를 마쳤습니다. 발견한 문제 %n개</source>
        <translation>
            <numerusform>Check finished. %n problem found</numerusform>
            <numerusform>Check finished. %n problems found</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: 암호가 걸린 파일입니다. 먼저 암호를 해제하세요.</source>
        <translation>%1: This file is password-protected. Remove the password first.</translation>
    </message>
    <message>
        <source>%1: 이미지를 읽을 수 없습니다 (%2)</source>
        <translation>%1: Can&apos;t read the image (%2)</translation>
    </message>
    <message>
        <source>%1 추가 중</source>
        <translation>Adding %1</translation>
    </message>
    <message>
        <source>%1 넣는 중</source>
        <translation>Inserting %1</translation>
    </message>
    <message>
        <source>저장 중</source>
        <translation>Saving</translation>
    </message>
    <message numerus="yes">
        <source>%n개 파일을 합쳤습니다.</source>
        <translation>
            <numerusform>Merged %n file.</numerusform>
            <numerusform>Merged %n files.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>이미지 %n장으로 PDF를 만들었습니다.</source>
        <translation>
            <numerusform>Created a PDF from %n image.</numerusform>
            <numerusform>Created a PDF from %n images.</numerusform>
        </translation>
    </message>
    <message>
        <source>파일 합치는 중</source>
        <translation>Merging files</translation>
    </message>
    <message>
        <source>PDF 만드는 중</source>
        <translation>Creating PDF</translation>
    </message>
    <message>
        <source>임시 폴더를 만들 수 없습니다: %1</source>
        <translation>Cannot create a temporary folder: %1</translation>
    </message>
    <message>
        <source>나누는 중</source>
        <translation>Splitting</translation>
    </message>
    <message>
        <source>%1–%2쪽</source>
        <translation>Pages %1–%2</translation>
    </message>
    <message numerus="yes">
        <source>%n개 파일로 나눴습니다.</source>
        <translation>
            <numerusform>Split into %n file.</numerusform>
            <numerusform>Split into %n files.</numerusform>
        </translation>
    </message>
    <message>
        <source>용량 기준으로 나누는 중</source>
        <translation>Splitting by file size</translation>
    </message>
    <message>
        <source>%1쪽부터</source>
        <translation>From page %1</translation>
    </message>
    <message numerus="yes">
        <source>%1MB 이하로 %n개 파일로 나눴습니다.</source>
        <translation>
            <numerusform>Split into %n file of up to %1 MB.</numerusform>
            <numerusform>Split into %n files of up to %1 MB each.</numerusform>
        </translation>
    </message>
    <message>
        <source> (한 쪽만으로 용량을 넘는 쪽은 따로 저장했습니다)</source>
        <translation> (pages that exceed the size limit on their own were saved separately)</translation>
    </message>
    <message>
        <source>책갈피로 나누는 중</source>
        <translation>Splitting by bookmarks</translation>
    </message>
    <message>
        <source>나눌 기준이 되는 책갈피(목차)가 2개 이상 필요합니다. &apos;목차 자동 만들기&apos;를 먼저 해 보세요.</source>
        <translation>At least 2 bookmarks are needed to split by. Try &apos;Auto-generate table of contents&apos; first.</translation>
    </message>
    <message>
        <source>앞부분</source>
        <translation>Beginning</translation>
    </message>
    <message numerus="yes">
        <source>책갈피 기준으로 %n개 파일로 나눴습니다.</source>
        <translation>
            <numerusform>Split into %n file by bookmarks.</numerusform>
            <numerusform>Split into %n files by bookmarks.</numerusform>
        </translation>
    </message>
    <message>
        <source>스캔을 보정하는 중입니다…</source>
        <translation>Enhancing the scan…</translation>
    </message>
    <message numerus="yes">
        <source>%n개 쪽을 보정했습니다</source>
        <translation>
            <numerusform>Enhanced %n page</numerusform>
            <numerusform>Enhanced %n pages</numerusform>
        </translation>
    </message>
    <message>
        <source>편집이 끝난 뒤 다시 시도하세요.</source>
        <translation>Try again when the edit has finished.</translation>
    </message>
    <message>
        <source>글자 인식(OCR) 중</source>
        <translation>Recognizing text (OCR)</translation>
    </message>
    <message>
        <source>변환 중</source>
        <translation>Converting</translation>
    </message>
    <message>
        <source>글자 인식 데이터가 설치되어 있지 않습니다.</source>
        <translation>Text recognition data is not installed.</translation>
    </message>
    <message>
        <source>지원하지 않는 형식입니다: %1</source>
        <translation>Unsupported format: %1</translation>
    </message>
    <message>
        <source>변환을 마쳤습니다.</source>
        <translation>Conversion complete.</translation>
    </message>
    <message>
        <source>표를 Excel로 내보내는 중</source>
        <translation>Exporting tables to Excel</translation>
    </message>
    <message numerus="yes">
        <source>시트 %n개로 Excel 파일을 만들었습니다.</source>
        <translation>
            <numerusform>Created an Excel file with %n sheet.</numerusform>
            <numerusform>Created an Excel file with %n sheets.</numerusform>
        </translation>
    </message>
    <message>
        <source>PowerPoint로 변환 중</source>
        <translation>Converting to PowerPoint</translation>
    </message>
    <message numerus="yes">
        <source>슬라이드 %n장으로 PowerPoint 파일을 만들었습니다.</source>
        <translation>
            <numerusform>Created a PowerPoint file with %n slide.</numerusform>
            <numerusform>Created a PowerPoint file with %n slides.</numerusform>
        </translation>
    </message>
    <message>
        <source>글자를 아웃라인으로 바꾸는 중</source>
        <translation>Converting text to outlines</translation>
    </message>
    <message>
        <source>인쇄용 PDF를 만들었습니다. 글꼴 없이도 어디서나 똑같이 보입니다.</source>
        <translation>Print PDF created. It looks the same everywhere, even without fonts.</translation>
    </message>
    <message>
        <source>열려 있는 원본 파일에는 쓸 수 없습니다. 다른 이름을 고르세요.</source>
        <translation>Cannot write over the open original file. Choose another name.</translation>
    </message>
    <message>
        <source>PDF/A로 변환하는 중</source>
        <translation>Converting to PDF/A</translation>
    </message>
    <message>
        <source>글꼴과 색 정보를 넣는 중</source>
        <translation>Embedding fonts and colour information</translation>
    </message>
    <message>
        <source>PDF/A로 변환하지 못했습니다.
%1</source>
        <translation>Couldn&apos;t convert to PDF/A.
%1</translation>
    </message>
    <message>
        <source>PDF/A-2b 보관용 사본을 만들었습니다. 글꼴과 색 정보가 파일 안에 들어 있습니다.</source>
        <translation>PDF/A-2b archive copy created. Fonts and colour information are inside the file.</translation>
    </message>
    <message>
        <source>쪽 구조에는 %1쪽이 있다고 되어 있지만 그보다 적게 찾아 나머지는 빈 쪽으로 채웠습니다</source>
        <translation>The page structure says there are %1 pages, but fewer were found; empty pages stand in for the rest</translation>
    </message>
</context>
<context>
    <name>ProgressDialog</name>
    <message>
        <source>처리 중</source>
        <translation>Processing</translation>
    </message>
    <message>
        <source>다른 문서는 계속 볼 수 있습니다.</source>
        <translation>Other documents can still be viewed.</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>OcrResultDialog</name>
    <message>
        <source>인식한 글자</source>
        <translation>Recognized text</translation>
    </message>
    <message>
        <source>그림에서 읽어 낸 글자입니다. 고친 뒤 복사할 수 있습니다.</source>
        <translation>Text read from the image. You can correct it before copying.</translation>
    </message>
    <message>
        <source>인식한 글자를 복사했습니다</source>
        <translation>Copied the recognized text</translation>
    </message>
    <message>
        <source>%1자 · 인식이 틀린 곳이 있을 수 있으니 확인해 주세요.</source>
        <translation>%1 characters · Recognition may contain mistakes, please check.</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>모두 복사</source>
        <translation>Copy all</translation>
    </message>
</context>
<context>
    <name>PictureBanner</name>
    <message>
        <source>사진·스캔으로 된 쪽입니다</source>
        <translation>This page is a photo or scan</translation>
    </message>
    <message>
        <source>이미지로 된 쪽이라 글자를 선택할 수 없습니다</source>
        <translation>This page is an image, so its text can&apos;t be selected</translation>
    </message>
    <message>
        <source>영역 글자 인식</source>
        <translation>Recognize text in area</translation>
    </message>
    <message>
        <source>인식 중…</source>
        <translation>Recognizing…</translation>
    </message>
    <message>
        <source>이 쪽 글자 읽기</source>
        <translation>Read text on this page</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>글자 고치기</source>
        <translation>Edit text</translation>
    </message>
    <message>
        <source>고칠 글자를 드래그해서 감싸 주세요</source>
        <translation>Drag a box around the text to change</translation>
    </message>
</context>
<context>
    <name>ImageTextDialog</name>
    <message>
        <source>아주 가늘게</source>
        <translation>Extra light</translation>
    </message>
    <message>
        <source>가늘게</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>보통</source>
        <translation>Regular</translation>
    </message>
    <message>
        <source>굵게</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>아주 굵게</source>
        <translation>Extra bold</translation>
    </message>
    <message>
        <source>고쳤습니다. 고친 글자를 다시 클릭하면 옮기거나 또 고칠 수 있습니다</source>
        <translation>Done. Click the changed words again to move or edit them.</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>이미지 글자 고치기</source>
        <translation>Edit text in image</translation>
    </message>
    <message>
        <source>문서 위의 새 글자를 마우스로 끌어 옮길 수 있습니다. 바꾸는 대로 바로 보입니다.</source>
        <translation>Drag the new words on the page to move them. Changes show right away.</translation>
    </message>
    <message>
        <source>고칠 글자</source>
        <translation>Text to change</translation>
    </message>
    <message>
        <source>모두 지우고 새로 쓰기</source>
        <translation>Clear and retype</translation>
    </message>
    <message>
        <source>문서에서 바로 보기</source>
        <translation>Preview on the page</translation>
    </message>
    <message>
        <source>Ctrl+휠로 확대해서 확인하세요</source>
        <translation>Use Ctrl+wheel to zoom in and check</translation>
    </message>
    <message>
        <source>무늬나 사진 위의 글자는 </source>
        <translation>For text on patterns or photos, try </translation>
    </message>
    <message>
        <source>주변에 맞춰 채우기</source>
        <translation>Match surroundings</translation>
    </message>
    <message>
        <source>를 써 보세요. 적용 후 되돌리기(Ctrl+Z)로 원래대로 돌릴 수 있습니다.</source>
        <translation>. Undo (Ctrl+Z) restores the original after applying.</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>적용 (Ctrl+Enter)</source>
        <translation>Apply (Ctrl+Enter)</translation>
    </message>
</context>
<context>
    <name>ImageTextStyle</name>
    <message>
        <source>글꼴</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>맑은 고딕</source>
        <translation>Malgun Gothic</translation>
    </message>
    <message>
        <source>바탕</source>
        <translation>Batang</translation>
    </message>
    <message>
        <source>굴림</source>
        <translation>Gulim</translation>
    </message>
    <message>
        <source>돋움</source>
        <translation>Dotum</translation>
    </message>
    <message>
        <source>나눔고딕</source>
        <translation>Nanum Gothic</translation>
    </message>
    <message>
        <source>크기</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>작게</source>
        <translation>Smaller</translation>
    </message>
    <message>
        <source>크게</source>
        <translation>Larger</translation>
    </message>
    <message>
        <source>굵기</source>
        <translation>Weight</translation>
    </message>
    <message>
        <source>기울임</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>글자색</source>
        <translation>Text colour</translation>
    </message>
    <message>
        <source>색 고르기</source>
        <translation>Choose a colour</translation>
    </message>
    <message>
        <source>문서에서 글자색 가져오기 (스포이드)</source>
        <translation>Pick the text colour from the document (eyedropper)</translation>
    </message>
    <message>
        <source>원래 글자색으로</source>
        <translation>Back to the original text colour</translation>
    </message>
    <message>
        <source>배경</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>덮을 색 고르기</source>
        <translation>Choose the cover colour</translation>
    </message>
    <message>
        <source>문서에서 배경색 가져오기 (스포이드)</source>
        <translation>Pick the background colour from the document (eyedropper)</translation>
    </message>
    <message>
        <source>덮는 방식</source>
        <translation>Cover</translation>
    </message>
    <message>
        <source>단색</source>
        <translation>Solid</translation>
    </message>
    <message>
        <source>주변에 맞춰 채우기</source>
        <translation>Match surroundings</translation>
    </message>
    <message>
        <source>그라데이션·사진 배경에 자연스럽게</source>
        <translation>Blends into gradients and photos</translation>
    </message>
    <message>
        <source>깨끗한 단색 배경에 알맞음</source>
        <translation>Best on clean, single-colour backgrounds</translation>
    </message>
    <message>
        <source>더 다듬기 (정렬 · 자간 · 장평 · 흐리게 · 위치)</source>
        <translation>Fine-tune (alignment · spacing · width · softness · position)</translation>
    </message>
    <message>
        <source>정렬</source>
        <translation>Align</translation>
    </message>
    <message>
        <source>왼쪽 맞춤</source>
        <translation>Align left</translation>
    </message>
    <message>
        <source>가운데 맞춤 (원래 자리 기준)</source>
        <translation>Centre (within the original area)</translation>
    </message>
    <message>
        <source>오른쪽 맞춤</source>
        <translation>Align right</translation>
    </message>
    <message>
        <source>위치</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>왼쪽으로 (Alt+←)</source>
        <translation>Left (Alt+←)</translation>
    </message>
    <message>
        <source>위로 (Alt+↑)</source>
        <translation>Up (Alt+↑)</translation>
    </message>
    <message>
        <source>아래로 (Alt+↓)</source>
        <translation>Down (Alt+↓)</translation>
    </message>
    <message>
        <source>오른쪽으로 (Alt+→)</source>
        <translation>Right (Alt+→)</translation>
    </message>
    <message>
        <source>원래 위치로</source>
        <translation>Back to the original position</translation>
    </message>
    <message>
        <source>자간</source>
        <translation>Spacing</translation>
    </message>
    <message>
        <source>장평</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>진하기</source>
        <translation>Strength</translation>
    </message>
    <message>
        <source>번짐</source>
        <translation>Softness</translation>
    </message>
    <message>
        <source>%1pt</source>
        <translation>%1 pt</translation>
    </message>
    <message>
        <source>없음</source>
        <translation>None</translation>
    </message>
    <message>
        <source>번짐을 쓰면 새 글자가 그림으로 들어가 글자 검색·복사는 되지 않습니다.</source>
        <translation>With softness the new words become part of the picture, so they cannot be searched or copied.</translation>
    </message>
</context>
<context>
    <name>ImageTextOverlay</name>
    <message>
        <source>끌어서 옮기기 · Shift: 한 방향으로만 · Alt+방향키: 미세 이동</source>
        <translation>Drag to move · Shift: one direction only · Alt+arrows: fine steps</translation>
    </message>
    <message>
        <source>글자색으로 쓸 곳을 클릭하세요 · Esc 취소</source>
        <translation>Click where to take the text colour from · Esc to cancel</translation>
    </message>
    <message>
        <source>배경색으로 쓸 곳을 클릭하세요 · Esc 취소</source>
        <translation>Click where to take the background colour from · Esc to cancel</translation>
    </message>
</context>
<context>
    <name>RecoveryManager</name>
    <message>
        <source>복구 정보를 찾을 수 없습니다.</source>
        <translation>Recovery information not found.</translation>
    </message>
    <message>
        <source>다른 창에서 이미 열린 복구 문서입니다.</source>
        <translation>Another window has already opened this recovered document.</translation>
    </message>
    <message>
        <source>&apos;%1&apos;을(를) 복구하지 못했습니다.
%2</source>
        <translation>Couldn&apos;t recover &apos;%1&apos;.
%2</translation>
    </message>
</context>
<context>
    <name>RepairDialog</name>
    <message numerus="yes">
        <source>파일 구조가 손상되어 읽으면서 복구했습니다. 문제 %n개</source>
        <translation>
            <numerusform>The file structure was damaged and was repaired while reading. %n problem</numerusform>
            <numerusform>The file structure was damaged and was repaired while reading. %n problems</numerusform>
        </translation>
    </message>
    <message>
        <source>문제를 찾지 못했습니다. 이 문서는 정상입니다.</source>
        <translation>No problems found. This document is fine.</translation>
    </message>
    <message numerus="yes">
        <source>읽으면서 처리한 문제 %n개</source>
        <translation>
            <numerusform>%n problem handled while reading</numerusform>
            <numerusform>%n problems handled while reading</numerusform>
        </translation>
    </message>
    <message>
        <source>복구한 문서 저장</source>
        <translation>Save repaired document</translation>
    </message>
    <message>
        <source>PDF 검사·복구</source>
        <translation>Check and repair PDF</translation>
    </message>
    <message>
        <source>_복구</source>
        <translation>_repaired</translation>
    </message>
    <message>
        <source>다른 작업이 끝난 뒤 다시 시도하세요.</source>
        <translation>Try again when the other task has finished.</translation>
    </message>
    <message>
        <source>모든 개체와 쪽을 읽는 중입니다…</source>
        <translation>Reading every object and page…</translation>
    </message>
    <message>
        <source>%1쪽 · 개체 %2개</source>
        <translation>%1 pages · %2 objects</translation>
    </message>
    <message>
        <source>&apos;복구해서 저장&apos;은 문서를 처음부터 다시 써서 깨진 구조와 쓰이지 않는 개체를 정리한 사본을 만듭니다. 화면에 보이는 내용(편집 포함)이 그대로 저장됩니다.</source>
        <translation>&apos;Repair and save&apos; rewrites the document from scratch, making a copy without the broken structure and the objects nothing uses. What is on screen, edits included, is saved as it is.</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>복구해서 저장</source>
        <translation>Repair and save</translation>
    </message>
</context>
<context>
    <name>RecoveryDialog</name>
    <message>
        <source>복구할 수 있는 문서가 있습니다</source>
        <translation>Documents can be recovered</translation>
    </message>
    <message>
        <source>Kestrel가 정상적으로 종료되지 않았습니다. 자동 저장된 편집 내용을 되살릴 수 있습니다.</source>
        <translation>Kestrel didn&apos;t close normally. You can bring back the automatically saved edits.</translation>
    </message>
    <message>
        <source>암호가 맞지 않습니다.</source>
        <translation>The password isn&apos;t correct.</translation>
    </message>
    <message>
        <source>복구했습니다. 저장하면 원래 파일에 반영됩니다.</source>
        <translation>Recovered. Saving writes it to the original file.</translation>
    </message>
    <message>
        <source>%1에 자동 저장 · %2쪽 · %3</source>
        <translation>Autosaved %1 · %2 pages · %3</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>%1 삭제</source>
        <translation>Delete %1</translation>
    </message>
    <message>
        <source>복구</source>
        <translation>Recover</translation>
    </message>
    <message>
        <source>%1 복구</source>
        <translation>Recover %1</translation>
    </message>
    <message>
        <source>이 문서의 암호</source>
        <translation>Password of this document</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>나중에 결정하려면 닫으세요. 다음에 시작할 때 다시 묻습니다.</source>
        <translation>Close to decide later. You&apos;ll be asked again the next time Kestrel starts.</translation>
    </message>
    <message>
        <source>모두 삭제</source>
        <translation>Delete all</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>AudioOut</name>
    <message>
        <source>소리를 낼 장치를 열 수 없습니다</source>
        <translation>Can&apos;t open the sound device</translation>
    </message>
</context>
<context>
    <name>ReadAloud</name>
    <message>
        <source>시스템 음성을 사용할 수 없습니다.</source>
        <translation>The system voice isn&apos;t available.</translation>
    </message>
    <message>
        <source>시스템 음성으로 읽지 못했습니다.</source>
        <translation>Couldn&apos;t read with the system voice.</translation>
    </message>
    <message>
        <source>AI 음성 파일이 손상되었습니다. 설정에서 음성을 지우고 다시 받아 주세요.</source>
        <translation>The AI voice files are damaged. Remove the voice in Settings and download it again.</translation>
    </message>
    <message>
        <source>AI 음성 엔진을 불러오지 못했습니다.</source>
        <translation>Couldn&apos;t load the AI voice engine.</translation>
    </message>
    <message>
        <source>AI 음성 엔진의 버전이 맞지 않습니다.</source>
        <translation>The AI voice engine version doesn&apos;t match.</translation>
    </message>
    <message>
        <source>이 문장을 읽지 못했습니다.</source>
        <translation>Couldn&apos;t read this sentence.</translation>
    </message>
    <message>
        <source>안녕하세요. 이 목소리로 문서를 읽어 드릴게요.</source>
        <translation>Hello. I&apos;ll read your documents in this voice.</translation>
    </message>
    <message>
        <source>읽을 글자가 없습니다 (스캔 문서는 먼저 글자 인식을 해 주세요)</source>
        <translation>There is no text to read (run text recognition on scanned documents first)</translation>
    </message>
    <message>
        <source>글자가 없는 쪽은 건너뜁니다 (스캔 문서는 먼저 글자 인식을 해 주세요)</source>
        <translation>Pages without text are skipped (run text recognition on scanned documents first)</translation>
    </message>
    <message>
        <source>시스템 음성으로 이어서 읽습니다.</source>
        <translation>Continuing with the system voice.</translation>
    </message>
    <message>
        <source>여성 1</source>
        <translation>Female 1</translation>
    </message>
    <message>
        <source>여성 2</source>
        <translation>Female 2</translation>
    </message>
    <message>
        <source>여성 3</source>
        <translation>Female 3</translation>
    </message>
    <message>
        <source>여성 4</source>
        <translation>Female 4</translation>
    </message>
    <message>
        <source>여성 5</source>
        <translation>Female 5</translation>
    </message>
    <message>
        <source>남성 1</source>
        <translation>Male 1</translation>
    </message>
    <message>
        <source>남성 2</source>
        <translation>Male 2</translation>
    </message>
    <message>
        <source>남성 3</source>
        <translation>Male 3</translation>
    </message>
    <message>
        <source>남성 4</source>
        <translation>Male 4</translation>
    </message>
    <message>
        <source>남성 5</source>
        <translation>Male 5</translation>
    </message>
</context>
<context>
    <name>TarBz2</name>
    <message>
        <source>압축 파일을 열 수 없습니다: %1</source>
        <translation>Cannot open the archive: %1</translation>
    </message>
    <message>
        <source>압축을 풀 준비를 하지 못했습니다.</source>
        <translation>Could not prepare to unpack.</translation>
    </message>
    <message>
        <source>압축 파일 형식이 올바르지 않습니다.</source>
        <translation>The archive format is not valid.</translation>
    </message>
    <message>
        <source>압축 파일이 손상되었습니다 (bzip2 오류 %1).</source>
        <translation>The archive is damaged (bzip2 error %1).</translation>
    </message>
    <message>
        <source>파일을 쓸 수 없습니다: %1</source>
        <translation>Cannot write the file: %1</translation>
    </message>
    <message>
        <source>압축 파일이 끝까지 읽히지 않았습니다.</source>
        <translation>The archive could not be read to the end.</translation>
    </message>
</context>
<context>
    <name>ReadingBar</name>
    <message>
        <source>이전 문장</source>
        <translation>Previous sentence</translation>
    </message>
    <message>
        <source>이어 읽기 (F9)</source>
        <translation>Resume (F9)</translation>
    </message>
    <message>
        <source>잠시 멈춤 (F9)</source>
        <translation>Pause (F9)</translation>
    </message>
    <message>
        <source>다음 문장</source>
        <translation>Next sentence</translation>
    </message>
    <message>
        <source>읽는 속도</source>
        <translation>Reading speed</translation>
    </message>
    <message>
        <source>배</source>
        <translation>×</translation>
    </message>
    <message>
        <source>목소리</source>
        <translation>Voice</translation>
    </message>
    <message>
        <source>준비 중…</source>
        <translation>Preparing…</translation>
    </message>
    <message>
        <source>%1쪽 · %2 / %3 문장</source>
        <translation>Page %1 · sentence %2 / %3</translation>
    </message>
    <message>
        <source>시스템 음성</source>
        <translation>System voice</translation>
    </message>
    <message>
        <source>읽기 끝내기</source>
        <translation>Stop reading</translation>
    </message>
</context>
<context>
    <name>VoicePack</name>
    <message>
        <source>음성 파일을 저장할 수 없습니다: %1</source>
        <translation>Can&apos;t save the voice files: %1</translation>
    </message>
    <message>
        <source>설치를 마쳤습니다</source>
        <translation>Installed</translation>
    </message>
    <message>
        <source>음성 파일의 내용이 예상과 다릅니다.</source>
        <translation>The voice files are not as expected.</translation>
    </message>
    <message>
        <source>받는 중 %1 / %2 MB</source>
        <translation>Downloading %1 / %2 MB</translation>
    </message>
    <message>
        <source>음성 파일을 받지 못했습니다. 인터넷 연결을 확인하세요. (%1)</source>
        <translation>Couldn&apos;t download the voice. Check your internet connection. (%1)</translation>
    </message>
    <message>
        <source>받은 음성 파일이 손상되었거나 원본과 다릅니다. 다시 시도해 주세요.</source>
        <translation>The downloaded voice files are damaged or not the originals. Please try again.</translation>
    </message>
    <message>
        <source>설치하는 중…</source>
        <translation>Installing…</translation>
    </message>
    <message>
        <source>음성 파일의 압축을 풀지 못했습니다. (%1)</source>
        <translation>Could not unpack the voice files. (%1)</translation>
    </message>
    <message>
        <source>취소했습니다</source>
        <translation>Canceled</translation>
    </message>
</context>
<context>
    <name>VoiceDialog</name>
    <message>
        <source>더 자연스러운 AI 음성으로 읽을까요?</source>
        <translation>Read with a more natural AI voice?</translation>
    </message>
    <message>
        <source>사람처럼 읽어 주는 음성을 한 번만 받으면 인터넷 없이 계속 쓸 수 있습니다.</source>
        <translation>Download the human-like voice once and use it offline from then on.</translation>
    </message>
    <message>
        <source>AI 음성을 설치했습니다</source>
        <translation>AI voice installed</translation>
    </message>
    <message>
        <source>미리 듣기</source>
        <translation>Listen</translation>
    </message>
    <message>
        <source>받는 크기 약 %1MB · 문서 내용은 밖으로 나가지 않습니다</source>
        <translation>Download about %1 MB · your documents never leave this PC</translation>
    </message>
    <message>
        <source>음성: Supertonic 3 (Supertone) · 엔진: sherpa-onnx, ONNX Runtime · &lt;a href=&quot;%1&quot;&gt;음성 이용 조건&lt;/a&gt;</source>
        <translation>Voice: Supertonic 3 (Supertone) · Engine: sherpa-onnx, ONNX Runtime · &lt;a href=&quot;%1&quot;&gt;Voice terms of use&lt;/a&gt;</translation>
    </message>
    <message>
        <source>기본 음성으로 읽기</source>
        <translation>Read with the built-in voice</translation>
    </message>
    <message>
        <source>다시 받기</source>
        <translation>Download again</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>받기</source>
        <translation>Get it</translation>
    </message>
</context>
<context>
    <name>ActionBlock</name>
    <message>
        <source>제안된 작업을 읽지 못했습니다.</source>
        <translation>Couldn&apos;t read the proposed changes.</translation>
    </message>
    <message>
        <source>제안된 작업이 너무 많습니다.</source>
        <translation>Too many changes were proposed.</translation>
    </message>
</context>
<context>
    <name>AiService</name>
    <message>
        <source>멈췄습니다.</source>
        <translation>Stopped.</translation>
    </message>
    <message>
        <source>답이 너무 길어 멈췄습니다.</source>
        <translation>The answer was too long and was stopped.</translation>
    </message>
    <message>
        <source>%1 사용량 한도를 넘었습니다. 잠시 후 다시 시도하거나 요금제·결제 설정을 확인하세요.</source>
        <translation>%1 usage limit reached. Try again later or check your plan and billing.</translation>
    </message>
    <message>
        <source>%1 서버가 지금 붐빕니다. 잠시 후 다시 시도하세요.</source>
        <translation>%1 is busy right now. Please try again shortly.</translation>
    </message>
    <message>
        <source>%1 API 키가 올바르지 않거나 권한이 없습니다. AI 설정에서 키를 확인하세요.
(%2)</source>
        <translation>The %1 API key is invalid or lacks permission. Check the key in AI Settings.
(%2)</translation>
    </message>
    <message>
        <source>%1 오류 (%2): %3</source>
        <translation>%1 error (%2): %3</translation>
    </message>
    <message>
        <source>%1 오류 (%2)</source>
        <translation>%1 error (%2)</translation>
    </message>
    <message>
        <source>%1 서버 오류 (%2), 잠시 후 다시 묻는 중… (%3/2)</source>
        <translation>%1 server error (%2), trying again shortly… (%3/2)</translation>
    </message>
    <message>
        <source>답이 길어 서비스가 여기서 끊었습니다.</source>
        <translation>The answer was long, so the service cut it off here.</translation>
    </message>
    <message>
        <source>답의 일부를 읽지 못해 빠진 내용이 있을 수 있습니다.</source>
        <translation>Part of the reply could not be read, so something may be missing.</translation>
    </message>
    <message>
        <source>%1에 연결하지 못했습니다. 프로그램이 켜져 있는지 확인하세요.</source>
        <translation>Couldn&apos;t connect to %1. Make sure it is running.</translation>
    </message>
    <message>
        <source>빈 답이 왔습니다. 다른 모델을 골라 보세요.</source>
        <translation>Empty answer received. Try another model.</translation>
    </message>
    <message>
        <source>답이 중간에 끊겼습니다.</source>
        <translation>The answer was cut off.</translation>
    </message>
    <message>
        <source>%1 서버가 붐벼서 잠시 후 다시 묻는 중… (%2/2)</source>
        <translation>%1 is busy, trying again shortly… (%2/2)</translation>
    </message>
    <message>
        <source>%1 모델을 더 이상 쓸 수 없어 새 모델을 찾는 중…</source>
        <translation>Model %1 is no longer available, finding a current one…</translation>
    </message>
    <message>
        <source>%1 모델로 바꿔 다시 묻는 중…</source>
        <translation>Switched to %1, asking again…</translation>
    </message>
    <message>
        <source>%1이(가) 실행 중이 아닙니다. 프로그램을 켠 뒤 다시 시도하세요.</source>
        <translation>%1 is not running. Start it and try again.</translation>
    </message>
    <message>
        <source>사용할 수 있는 모델이 없습니다.</source>
        <translation>No models available.</translation>
    </message>
    <message>
        <source>API 키를 먼저 넣어 주세요.</source>
        <translation>Enter an API key first.</translation>
    </message>
    <message numerus="yes">
        <source>연결됐습니다 · 모델 %n개</source>
        <translation>
            <numerusform>Connected · %n model</numerusform>
            <numerusform>Connected · %n models</numerusform>
        </translation>
    </message>
    <message>
        <source>문서가 닫혔습니다.</source>
        <translation>The document was closed.</translation>
    </message>
    <message>
        <source>스캔 문서라 글자를 읽는 중… %1/%2</source>
        <translation>Scanned document, reading text… %1/%2</translation>
    </message>
    <message>
        <source>문서에서 읽을 글자를 찾지 못했습니다.</source>
        <translation>No readable text was found in the document.</translation>
    </message>
    <message>
        <source>Claude (Anthropic)</source>
        <translation>Claude (Anthropic)</translation>
    </message>
    <message>
        <source>ChatGPT (OpenAI)</source>
        <translation>ChatGPT (OpenAI)</translation>
    </message>
    <message>
        <source>Gemini (Google)</source>
        <translation>Gemini (Google)</translation>
    </message>
    <message>
        <source>Ollama (내 PC)</source>
        <translation>Ollama (this PC)</translation>
    </message>
    <message>
        <source>LM Studio (내 PC)</source>
        <translation>LM Studio (this PC)</translation>
    </message>
    <message>
        <source>OpenAI 호환 서버</source>
        <translation>OpenAI-compatible server</translation>
    </message>
    <message>
        <source>API 키는 https 주소로만 보냅니다: %1</source>
        <translation>API keys are sent only to https addresses: %1</translation>
    </message>
    <message>
        <source>AI 설정에서 서비스와 모델(클라우드는 API 키도)을 먼저 정해 주세요.</source>
        <translation>Choose a service and model (and an API key for cloud services) in AI Settings first.</translation>
    </message>
    <message>
        <source>문서를 읽는 중…</source>
        <translation>Reading document…</translation>
    </message>
    <message>
        <source>%1쪽 중 관련된 %2쪽을 보내는 중…</source>
        <translation>Sending %2 relevant of %1 pages…</translation>
    </message>
    <message>
        <source>%1에 묻는 중…</source>
        <translation>Asking %1…</translation>
    </message>
</context>
<context>
    <name>AiSettingsDialog</name>
    <message>
        <source>키를 저장하지 못했습니다: %1</source>
        <translation>Couldn&apos;t save the key: %1</translation>
    </message>
    <message>
        <source>AI 설정</source>
        <translation>AI Settings</translation>
    </message>
    <message>
        <source>쓸 AI 서비스를 고르세요. 클라우드 서비스는 본인의 API 키로 연결되고, 키는 이 PC에 암호화해 저장합니다.</source>
        <translation>Choose an AI service. Cloud services connect with your own API key, stored encrypted on this PC.</translation>
    </message>
    <message numerus="yes">
        <source>모델 %n개를 불러왔습니다</source>
        <translation>
            <numerusform>Loaded %n model</numerusform>
            <numerusform>Loaded %n models</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 연결됨 · %2</source>
        <translation>%1 connected · %2</translation>
    </message>
    <message>
        <source>● 실행 중 · 내 PC</source>
        <translation>● Running · this PC</translation>
    </message>
    <message>
        <source>내 PC에서 처리</source>
        <translation>Runs on this PC</translation>
    </message>
    <message>
        <source>● 키 저장됨</source>
        <translation>● Key saved</translation>
    </message>
    <message>
        <source>API 키 필요</source>
        <translation>API key required</translation>
    </message>
    <message>
        <source>직접 주소 입력</source>
        <translation>Enter address</translation>
    </message>
    <message>
        <source>API 키</source>
        <translation>API key</translation>
    </message>
    <message>
        <source>저장됨 · 바꾸려면 새 키를 붙여 넣으세요</source>
        <translation>Saved · paste a new key to replace it</translation>
    </message>
    <message>
        <source>키를 붙여 넣으세요</source>
        <translation>Paste your key</translation>
    </message>
    <message>
        <source>키 발급</source>
        <translation>Get a key</translation>
    </message>
    <message>
        <source>지우기</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>모델</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>모델 이름</source>
        <translation>Model name</translation>
    </message>
    <message>
        <source>목록에서 고르기</source>
        <translation>Pick from list</translation>
    </message>
    <message>
        <source>모델 목록을 불러오는 중…</source>
        <translation>Loading models…</translation>
    </message>
    <message>
        <source>기본은 빠르고 요금이 싼 모델입니다(요약·질문에 충분). 더 어려운 문서는 목록에서 상위 모델을 고르세요.</source>
        <translation>The default is a fast, low-cost model (enough for summaries and questions). For harder documents, pick a stronger model from the list.</translation>
    </message>
    <message>
        <source>서버 주소</source>
        <translation>Server address</translation>
    </message>
    <message>
        <source>연결 확인</source>
        <translation>Test connection</translation>
    </message>
    <message>
        <source>확인하는 중…</source>
        <translation>Checking…</translation>
    </message>
    <message>
        <source>클라우드로 보낼 때 개인정보(주민번호·전화·계좌 등) 가리기</source>
        <translation>Mask personal data (ID, phone, accounts) when sending to the cloud</translation>
    </message>
    <message>
        <source>내 PC에서 실행되는 모델이라 문서가 밖으로 나가지 않습니다. %1을(를) 설치하고 모델을 받아 두세요.</source>
        <translation>The model runs on this PC, so the document never leaves it. Install %1 and download a model.</translation>
    </message>
    <message>
        <source>질문할 때만 필요한 쪽의 글자를 보냅니다. 처음 보낼 때 한 번 더 확인합니다.</source>
        <translation>Only the text of relevant pages is sent, and only when you ask. You&apos;ll be asked to confirm the first time.</translation>
    </message>
    <message>
        <source>%1 받기</source>
        <translation>Get %1</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>AI 설정을 저장했습니다</source>
        <translation>AI settings saved</translation>
    </message>
</context>
<context>
    <name>AiPanel</name>
    <message>
        <source>문서에 적용할 작업을 준비하는 중…</source>
        <translation>Preparing changes to the document…</translation>
    </message>
    <message>
        <source>요약</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>핵심 정리</source>
        <translation>Key points</translation>
    </message>
    <message>
        <source>이 쪽 번역 (한국어)</source>
        <translation>Translate this page (Korean)</translation>
    </message>
    <message>
        <source>이 쪽 번역 (영어)</source>
        <translation>Translate this page (English)</translation>
    </message>
    <message>
        <source>AI가 한 변경을 되돌렸습니다</source>
        <translation>Undid the AI&apos;s changes</translation>
    </message>
    <message>
        <source>그 뒤에 문서가 바뀌어 여기서 되돌릴 수 없습니다 (Ctrl+Z로 되돌리세요)</source>
        <translation>The document changed since, so this can&apos;t be undone here (use Ctrl+Z)</translation>
    </message>
    <message>
        <source>문서가 닫혀 되돌리지 않았습니다</source>
        <translation>The document was closed, so nothing was undone</translation>
    </message>
    <message>
        <source>답을 %1쪽 뒤에 새 쪽으로 넣었습니다</source>
        <translation>Inserted the answer as a new page after page %1</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>%1쪽에 메모로 붙였습니다</source>
        <translation>Added as a note on page %1</translation>
    </message>
    <message>
        <source>이 링크를 여시겠습니까?
%1</source>
        <translation>Open this link?
%1</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>열 수 없는 링크입니다: </source>
        <translation>This link can&apos;t be opened: </translation>
    </message>
    <message>
        <source>문서에 대해 무엇이든 물어보세요</source>
        <translation>Ask anything about the document</translation>
    </message>
    <message>
        <source>질문: &quot;해지 조건이 뭐야?&quot;, &quot;납부 기한과 금액만 알려줘&quot;
작업: &quot;요약을 맨 앞 쪽에 넣어줘&quot;, &quot;해지 조건에 형광펜 쳐줘&quot;, &quot;답장 초안 써서 새 쪽으로 넣어줘&quot;</source>
        <translation>Ask: &quot;What are the cancellation terms?&quot;, &quot;Just tell me the due date and amount&quot;
Do: &quot;Put a summary on the first page&quot;, &quot;Highlight the cancellation terms&quot;, &quot;Draft a reply on a new page&quot;</translation>
    </message>
    <message>
        <source>AI 서비스 연결하기</source>
        <translation>Connect AI service</translation>
    </message>
    <message>
        <source>질문하거나 일을 시키세요 (Enter 보내기, Shift+Enter 줄바꿈)</source>
        <translation>Ask or give a task (Enter to send, Shift+Enter for new line)</translation>
    </message>
    <message>
        <source>문서를 먼저 여세요</source>
        <translation>Open a document first</translation>
    </message>
    <message>
        <source>AI에게 보낼 질문</source>
        <translation>Question for the AI</translation>
    </message>
    <message>
        <source>멈추기</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>보내기</source>
        <translation>Send</translation>
    </message>
</context>
<context>
    <name>AiText</name>
    <message>
        <source>%1쪽</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>현재 쪽 뒤</source>
        <translation>after this page</translation>
    </message>
    <message>
        <source>맨 앞</source>
        <translation>at the start</translation>
    </message>
    <message>
        <source>%1쪽 뒤</source>
        <translation>after page %1</translation>
    </message>
    <message>
        <source>제목 &apos;%1&apos;</source>
        <translation>title &apos;%1&apos;</translation>
    </message>
    <message>
        <source>작성자 &apos;%1&apos;</source>
        <translation>author &apos;%1&apos;</translation>
    </message>
    <message>
        <source>주제 &apos;%1&apos;</source>
        <translation>subject &apos;%1&apos;</translation>
    </message>
    <message>
        <source>키워드 &apos;%1&apos;</source>
        <translation>keywords &apos;%1&apos;</translation>
    </message>
    <message>
        <source>새 쪽에 쓰기 (%1): %2</source>
        <translation>Write on a new page (%1): %2</translation>
    </message>
    <message>
        <source>%1쪽에 글자 넣기: %2</source>
        <translation>Add text on page %1: %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; → &apos;%2&apos; (문서 전체)</source>
        <translation>&apos;%1&apos; → &apos;%2&apos; (whole document)</translation>
    </message>
    <message>
        <source>형광펜: %1</source>
        <translation>Highlight: %1</translation>
    </message>
    <message>
        <source>%1쪽 형광펜: %2</source>
        <translation>Highlight on page %1: %2</translation>
    </message>
    <message>
        <source>%1 (모든 곳)</source>
        <translation>%1 (everywhere)</translation>
    </message>
    <message>
        <source>%1쪽 메모: %2</source>
        <translation>Note on page %1: %2</translation>
    </message>
    <message>
        <source>양식 &apos;%1&apos; ← %2</source>
        <translation>Form field &apos;%1&apos; ← %2</translation>
    </message>
    <message>
        <source>책갈피 &apos;%1&apos; (%2쪽)</source>
        <translation>Bookmark &apos;%1&apos; (page %2)</translation>
    </message>
    <message>
        <source>문서 정보 바꾸기: %1</source>
        <translation>Change document properties: %1</translation>
    </message>
    <message>
        <source>메모: %1</source>
        <translation>Note: %1</translation>
    </message>
    <message>
        <source>선택한 글자 설명</source>
        <translation>Explain selection</translation>
    </message>
    <message>
        <source>선택한 글자 요약</source>
        <translation>Summarize selection</translation>
    </message>
    <message>
        <source>선택한 글자 번역 (영어)</source>
        <translation>Translate selection (English)</translation>
    </message>
    <message>
        <source>선택한 글자 번역 (한국어)</source>
        <translation>Translate selection (Korean)</translation>
    </message>
</context>
<context>
    <name>AiActionCard</name>
    <message numerus="yes">
        <source>문서에 적용할 작업 %n개</source>
        <translation>
            <numerusform>%n change for the document</numerusform>
            <numerusform>%n changes for the document</numerusform>
        </translation>
    </message>
    <message>
        <source>문서에 적용</source>
        <translation>Apply to document</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>적용됨</source>
        <translation>Applied</translation>
    </message>
    <message>
        <source>PDF 문서에서만 적용할 수 있습니다</source>
        <translation>Can only be applied to PDF documents</translation>
    </message>
</context>
<context>
    <name>AiConsentDialog</name>
    <message>
        <source>%1(으)로 문서 내용을 보낼까요?</source>
        <translation>Send document text to %1?</translation>
    </message>
    <message>
        <source>답을 만들려면 이 문서의 글자를 인터넷을 통해 AI 서비스로 보내야 합니다. 서비스의 개인정보 정책이 적용됩니다.</source>
        <translation>To answer, the text of this document must be sent to the AI service over the internet. The service&apos;s privacy policy applies.</translation>
    </message>
    <message>
        <source>주민번호·전화번호·계좌 등 개인정보는 가리고 보내기</source>
        <translation>Mask personal data (ID numbers, phone numbers, accounts) before sending</translation>
    </message>
    <message>
        <source>문서를 PC 밖으로 보내고 싶지 않다면 AI 설정에서 Ollama나 LM Studio(내 PC에서 실행)를 고르세요.</source>
        <translation>If you don&apos;t want the document to leave this PC, choose Ollama or LM Studio (runs locally) in AI Settings.</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>이 문서는 보내기</source>
        <translation>Send this document</translation>
    </message>
</context>
<context>
    <name>AiMessageRow</name>
    <message>
        <source>생각하는 중…</source>
        <translation>Thinking…</translation>
    </message>
    <message>
        <source>복사</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>답을 복사했습니다</source>
        <translation>Answer copied</translation>
    </message>
    <message>
        <source>현재 쪽에 메모로 붙이기</source>
        <translation>Add as a note on this page</translation>
    </message>
    <message>
        <source>이 답을 문서에 새 쪽으로 넣기</source>
        <translation>Insert this answer as a new page</translation>
    </message>
    <message>
        <source>다른 답 받기</source>
        <translation>Get another answer</translation>
    </message>
    <message>
        <source>다시 시도</source>
        <translation>Try again</translation>
    </message>
</context>
<context>
    <name>AiPanelHeader</name>
    <message>
        <source>AI 도우미</source>
        <translation>AI Assistant</translation>
    </message>
    <message>
        <source>대화 지우기</source>
        <translation>Clear conversation</translation>
    </message>
    <message>
        <source>AI 설정</source>
        <translation>AI Settings</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>AI 서비스를 연결하세요</source>
        <translation>Connect an AI service</translation>
    </message>
    <message>
        <source>내 PC에서 처리</source>
        <translation>Runs on this PC</translation>
    </message>
    <message>
        <source>개인정보 가림</source>
        <translation>Personal data masked</translation>
    </message>
</context>
</TS>
