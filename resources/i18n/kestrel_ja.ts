<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="ko">
<context>
    <name>AppController</name>
    <message>
        <source>파일을 찾을 수 없습니다: %1</source>
        <translation>ファイルが見つかりません: %1</translation>
    </message>
    <message>
        <source>&apos;%1&apos;을(를) 열 수 없습니다.
%2</source>
        <translation>&apos;%1&apos; を開けません。
%2</translation>
    </message>
    <message>
        <source>새 문서</source>
        <translation>新規文書</translation>
    </message>
    <message>
        <source> · %1쪽</source>
        <translation> · %1ページ</translation>
    </message>
    <message>
        <source>&apos;%1&apos;을(를) PDF로 바꾸지 못했습니다.

이 기능은 LibreOffice를 사용합니다. LibreOffice가 설치되어 있는지 확인하세요.</source>
        <translation>&apos;%1&apos; を PDF に変換できませんでした。

この機能は LibreOffice を使います。LibreOffice がインストールされているか確認してください。</translation>
    </message>
    <message>
        <source>&apos;%1&apos;을(를) PDF로 바꿀 수 없습니다.

HWPX 문서는 만든 프로그램에서 PDF로 저장한 뒤 여세요.</source>
        <translation>&apos;%1&apos; は PDF に変換できません。

HWPX 文書は作成したプログラムで PDF として保存してから開いてください。</translation>
    </message>
    <message>
        <source>다른 문서를 PDF로 바꾸는 중입니다. 끝난 뒤 다시 시도하세요.</source>
        <translation>別の文書を PDF に変換中です。終わってからもう一度お試しください。</translation>
    </message>
    <message>
        <source>&apos;%1&apos;을(를) PDF로 바꾸는 중…</source>
        <translation>&apos;%1&apos; を PDF に変換中…</translation>
    </message>
    <message>
        <source>PDF로 바꿔서 열었습니다. 저장하면 원하는 위치에 보관할 수 있습니다.</source>
        <translation>PDF に変換して開きました。保存すると好きな場所に保管できます。</translation>
    </message>
    <message>
        <source>같은 문서입니다. 비교할 다른 문서를 고르세요.</source>
        <translation>同じ文書です。比較する別の文書を選んでください。</translation>
    </message>
    <message>
        <source>두 문서의 차이가 너무 많아 비교할 수 없습니다.</source>
        <translation>2 つの文書の違いが多すぎて比較できません。</translation>
    </message>
    <message>
        <source>두 문서의 텍스트가 같습니다</source>
        <translation>2 つの文書のテキストは同じです</translation>
    </message>
    <message>
        <source>PDF가 아닌 문서는 &apos;다른 이름으로 저장&apos;으로 PDF를 만들 수 있습니다.</source>
        <translation>PDFでない文書は「名前を付けて保存」でPDFにできます。</translation>
    </message>
    <message>
        <source>저장하지 못했습니다.
%1</source>
        <translation>保存できませんでした。
%1</translation>
    </message>
    <message>
        <source>저장했습니다</source>
        <translation>保存しました</translation>
    </message>
    <message>
        <source>&apos;%1&apos;은(는) 다른 탭에 열려 있는 파일이라 덮어쓸 수 없습니다. 그 탭을 닫거나 다른 이름을 고르세요.</source>
        <translation>&apos;%1&apos; は別のタブで開いているため上書きできません。そのタブを閉じるか、別の名前を選んでください。</translation>
    </message>
    <message>
        <source>저장했습니다 · %1 → %2</source>
        <translation>保存しました · %1 → %2</translation>
    </message>
    <message>
        <source>빠르고 가벼운 무료 PDF 편집기</source>
        <translation>高速で軽量な無料PDFエディター</translation>
    </message>
    <message>
        <source>사용자</source>
        <translation>ユーザー</translation>
    </message>
    <message>
        <source>이 링크를 열 프로그램이 없습니다: %1</source>
        <translation>このリンクを開けるプログラムがありません: %1</translation>
    </message>
    <message numerus="yes">
        <source>차이 %n곳을 찾았습니다</source>
        <translation>
            <numerusform>%n か所の違いが見つかりました</numerusform>
        </translation>
    </message>
    <message>
        <source>저장하지 못했습니다: </source>
        <translation>保存できませんでした: </translation>
    </message>
    <message>
        <source>숨은 정보를 지운 사본을 저장하고 열었습니다</source>
        <translation>隠れた情報を削除したコピーを保存して開きました。</translation>
    </message>
    <message>
        <source>서명하지 못했습니다: </source>
        <translation>署名できませんでした: </translation>
    </message>
    <message>
        <source>저장이 진행 중입니다. 끝난 뒤 다시 시도하세요.</source>
        <translation>保存中です。終わってからもう一度お試しください。</translation>
    </message>
</context>
<context>
    <name>AutoScrollPill</name>
    <message>
        <source>자동 스크롤</source>
        <translation>自動スクロール</translation>
    </message>
    <message>
        <source>느리게</source>
        <translation>遅く</translation>
    </message>
    <message>
        <source>빠르게</source>
        <translation>速く</translation>
    </message>
    <message>
        <source>멈춤 (Esc)</source>
        <translation>停止 (Esc)</translation>
    </message>
</context>
<context>
    <name>ColorPickerPopup</name>
    <message>
        <source>문서에서 색 가져오기 (스포이드)</source>
        <translation>文書から色を取得 (スポイト)</translation>
    </message>
</context>
<context>
    <name>ColorSwatchRow</name>
    <message>
        <source>색 없음</source>
        <translation>色なし</translation>
    </message>
</context>
<context>
    <name>CommandPalette</name>
    <message>
        <source>&apos;%1&apos; 쪽으로 이동 (%2쪽)</source>
        <translation>ページ「%1」へ移動（%2ページ）</translation>
    </message>
    <message>
        <source>%1쪽으로 이동</source>
        <translation>%1ページへ移動</translation>
    </message>
    <message>
        <source>이동할 쪽 번호를 입력하세요 (1–%1)</source>
        <translation>移動するページ番号を入力してください（1–%1）</translation>
    </message>
    <message>
        <source>문서에서 &apos;%1&apos; 찾기</source>
        <translation>文書内で「%1」を検索</translation>
    </message>
    <message>
        <source>무엇을 할까요? 기능 이름이나 쪽 번호를 입력하세요</source>
        <translation>何をしますか？機能名またはページ番号を入力してください</translation>
    </message>
</context>
<context>
    <name>ConfirmCloseDialog</name>
    <message>
        <source>변경 사항을 저장할까요?</source>
        <translation>変更を保存しますか?</translation>
    </message>
    <message>
        <source>&apos;%1&apos;에 저장하지 않은 편집 내용이 있습니다.</source>
        <translation>&apos;%1&apos; に保存していない編集内容があります。</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>저장 안 함</source>
        <translation>保存しない</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>DocumentAnnotations</name>
    <message>
        <source>사진·서명·도장만 돌릴 수 있습니다.</source>
        <translation>回転できるのは写真・署名・印鑑だけです。</translation>
    </message>
</context>
<context>
    <name>DocumentAssistant</name>
    <message>
        <source>%1쪽은 이 문서에 없습니다 (1–%2쪽)</source>
        <translation>%1 ページはこの文書にありません (1–%2 ページ)</translation>
    </message>
    <message>
        <source>&apos;%1&apos;을(를) 문서에서 찾지 못했습니다.</source>
        <translation>文書に「%1」が見つかりませんでした。</translation>
    </message>
    <message>
        <source>새 쪽을 만들지 못했습니다.</source>
        <translation>新しいページを作成できませんでした。</translation>
    </message>
    <message numerus="yes">
        <source>%n쪽 추가</source>
        <translation>
            <numerusform>%n ページ追加</numerusform>
        </translation>
    </message>
    <message>
        <source>넣을 글자가 없습니다.</source>
        <translation>追加する文字がありません。</translation>
    </message>
    <message>
        <source>글자를 넣지 못했습니다.</source>
        <translation>文字を追加できませんでした。</translation>
    </message>
    <message>
        <source>바꿀 글자가 없습니다.</source>
        <translation>置き換える文字がありません。</translation>
    </message>
    <message numerus="yes">
        <source>%n곳 바꿈</source>
        <translation>
            <numerusform>%n か所置換</numerusform>
        </translation>
    </message>
    <message>
        <source>형광펜을 칠할 글자가 없습니다.</source>
        <translation>ハイライトする文字がありません。</translation>
    </message>
    <message numerus="yes">
        <source>%n곳 표시</source>
        <translation>
            <numerusform>%n か所マーク</numerusform>
        </translation>
    </message>
    <message>
        <source>메모를 붙이지 못했습니다.</source>
        <translation>メモを貼り付けられませんでした。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸을 찾지 못했습니다.</source>
        <translation>「%1」欄が見つかりませんでした。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸에 값을 넣지 못했습니다.</source>
        <translation>「%1」欄に値を入力できませんでした。</translation>
    </message>
    <message>
        <source>책갈피를 만들지 못했습니다.</source>
        <translation>しおりを作成できませんでした。</translation>
    </message>
    <message>
        <source>문서 정보를 바꾸지 못했습니다.</source>
        <translation>文書情報を変更できませんでした。</translation>
    </message>
    <message>
        <source>PDF 문서에서만 할 수 있습니다.</source>
        <translation>PDF 文書でのみ可能です。</translation>
    </message>
    <message>
        <source>알 수 없는 작업: %1</source>
        <translation>不明な操作: %1</translation>
    </message>
    <message>
        <source>작업을 적용하지 못해 모두 되돌렸습니다: %1</source>
        <translation>操作を適用できなかったため、すべて元に戻しました: %1</translation>
    </message>
    <message numerus="yes">
        <source>문서에 %n개 작업을 적용했습니다</source>
        <translation>
            <numerusform>文書に %n 件の操作を適用しました</numerusform>
        </translation>
    </message>
    <message>
        <source>%1개 적용, %2개는 하지 못했습니다</source>
        <translation>%1 件適用、%2 件はできませんでした</translation>
    </message>
</context>
<context>
    <name>DocumentAttachments</name>
    <message>
        <source>파일을 읽을 수 없습니다.</source>
        <translation>ファイルを読み込めません。</translation>
    </message>
    <message>
        <source>파일을 저장하지 못했습니다: %1</source>
        <translation>ファイルを保存できませんでした: %1</translation>
    </message>
</context>
<context>
    <name>DocumentBookmarks</name>
    <message>
        <source>책갈피 목록이 바뀌었습니다. 다시 시도하세요.</source>
        <translation>しおりの一覧が変わりました。もう一度お試しください。</translation>
    </message>
    <message>
        <source>책갈피를 자기 안으로 옮길 수 없습니다.</source>
        <translation>しおりをそれ自身の中へ移動することはできません。</translation>
    </message>
    <message>
        <source>제목으로 보이는 글자를 찾지 못했습니다.</source>
        <translation>見出しらしい文字が見つかりませんでした。</translation>
    </message>
    <message>
        <source>이미 목차가 있습니다.</source>
        <translation>しおりはすでにあります。</translation>
    </message>
</context>
<context>
    <name>DocumentExports</name>
    <message>
        <source>열려 있는 문서의 파일에는 쓸 수 없습니다. 다른 파일 이름을 고르세요.</source>
        <translation>開いている文書のファイルには書き込めません。別のファイル名を選んでください。</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>メモ</translation>
    </message>
    <message>
        <source>텍스트 상자</source>
        <translation>テキストボックス</translation>
    </message>
    <message>
        <source>선</source>
        <translation>線</translation>
    </message>
    <message>
        <source>사각형</source>
        <translation>四角形</translation>
    </message>
    <message>
        <source>원</source>
        <translation>円</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>蛍光ペン</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>下線</translation>
    </message>
    <message>
        <source>물결 밑줄</source>
        <translation>波線</translation>
    </message>
    <message>
        <source>취소선</source>
        <translation>取り消し線</translation>
    </message>
    <message>
        <source>가리기</source>
        <translation>墨消し</translation>
    </message>
    <message>
        <source>도장</source>
        <translation>印鑑</translation>
    </message>
    <message>
        <source>펜</source>
        <translation>ペン</translation>
    </message>
    <message>
        <source>첨부 파일</source>
        <translation>添付ファイル</translation>
    </message>
    <message>
        <source>수락</source>
        <translation>承認</translation>
    </message>
    <message>
        <source>거부</source>
        <translation>却下</translation>
    </message>
    <message>
        <source>취소됨</source>
        <translation>キャンセル済み</translation>
    </message>
    <message>
        <source>완료</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>답글</source>
        <translation>返信</translation>
    </message>
    <message numerus="yes">
        <source>%1 — 주석 %n개</source>
        <translation>
            <numerusform>%1 — 注釈 %n 件</numerusform>
        </translation>
    </message>
    <message>
        <source>■ %1쪽</source>
        <translation>■ %1 ページ</translation>
    </message>
    <message>
        <source>파일을 저장할 수 없습니다.</source>
        <translation>ファイルを保存できません。</translation>
    </message>
    <message>
        <source>취소했습니다.</source>
        <translation>キャンセルしました。</translation>
    </message>
    <message>
        <source>%1쪽 표</source>
        <translation>%1ページの表</translation>
    </message>
    <message>
        <source>%1쪽 표%2</source>
        <translation>%1ページの表%2</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>%1ページ</translation>
    </message>
    <message>
        <source>내보낼 글자가 없습니다. 스캔 문서라면 먼저 글자 인식(OCR)을 하세요.</source>
        <translation>エクスポートする文字がありません。スキャン文書の場合は、先に文字認識（OCR）を実行してください。</translation>
    </message>
</context>
<context>
    <name>DocumentForms</name>
    <message>
        <source>탭 순서에는 이 쪽의 양식 칸이 모두 한 번씩 들어가야 합니다.</source>
        <translation>タブ順序には、このページのフォームフィールドをすべて 1 回ずつ含める必要があります。</translation>
    </message>
    <message>
        <source>양식 필드를 찾을 수 없습니다.</source>
        <translation>フォームフィールドが見つかりません。</translation>
    </message>
    <message>
        <source>필드 이름이 비어 있거나 마침표(.)가 들어 있습니다.</source>
        <translation>フィールド名が空か、ピリオド (.) が含まれています。</translation>
    </message>
    <message>
        <source>같은 이름의 필드가 이미 있습니다: %1</source>
        <translation>同じ名前のフィールドが既にあります: %1</translation>
    </message>
    <message>
        <source>칸 나누기(comb)에는 최대 글자 수가 필요합니다.</source>
        <translation>文字の均等割り (comb) には最大文字数が必要です。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸에는 숫자를 넣으세요. (입력한 값: %2)</source>
        <translation>「%1」には数値を入力してください。(入力した値: %2)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸의 형식에 맞지 않습니다. (입력한 값: %2)</source>
        <translation>「%1」の形式に合っていません。(入力した値: %2)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸의 형식(%2)에 맞게 넣으세요. (입력한 값: %3)</source>
        <translation>「%1」は形式 (%2) に合わせて入力してください。(入力した値: %3)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸에는 %2 이상 %3 이하의 값만 넣을 수 있습니다.</source>
        <translation>「%1」には %2 以上 %3 以下の値しか入力できません。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸에는 %2 이상의 값만 넣을 수 있습니다.</source>
        <translation>「%1」には %2 以上の値しか入力できません。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸에는 %2 이하의 값만 넣을 수 있습니다.</source>
        <translation>「%1」には %2 以下の値しか入力できません。</translation>
    </message>
</context>
<context>
    <name>DocumentImageText</name>
    <message>
        <source>이 영역에서 글자를 찾지 못했습니다</source>
        <translation>この領域に文字が見つかりませんでした</translation>
    </message>
    <message>
        <source>취소했습니다.</source>
        <translation>キャンセルしました。</translation>
    </message>
    <message>
        <source>고친 글자를 찾지 못했습니다.</source>
        <translation>修正した文字が見つかりませんでした。</translation>
    </message>
    <message>
        <source>PDF로 바꾼 뒤에 고칠 수 있습니다.</source>
        <translation>PDFに変換してから修正できます。</translation>
    </message>
    <message>
        <source>%1쪽은 이 문서에 없습니다.</source>
        <translation>%1ページはこの文書にありません。</translation>
    </message>
    <message>
        <source>문서를 바꿀 수 없습니다.</source>
        <translation>文書を変更できません。</translation>
    </message>
    <message>
        <source>글자를 덮을 배경을 만들지 못했습니다.</source>
        <translation>文字を覆う背景を作成できませんでした。</translation>
    </message>
</context>
<context>
    <name>DocumentLayers</name>
    <message>
        <source>잠긴 레이어는 켜거나 끌 수 없습니다.</source>
        <translation>ロックされたレイヤーはオン・オフできません。</translation>
    </message>
</context>
<context>
    <name>DocumentPage</name>
    <message>
        <source>세로 스크롤 막대</source>
        <translation>垂直スクロールバー</translation>
    </message>
    <message>
        <source>가로 스크롤 막대</source>
        <translation>水平スクロールバー</translation>
    </message>
    <message>
        <source>링크 만들기</source>
        <translation>リンクを作成</translation>
    </message>
    <message>
        <source>웹 주소(예: https://www.example.com)나 이동할 쪽 번호를 입력하세요</source>
        <translation>Web アドレス (例: https://www.example.com) または移動先のページ番号を入力してください</translation>
    </message>
    <message>
        <source>링크를 만들었습니다</source>
        <translation>リンクを作成しました</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>만들기</source>
        <translation>作成</translation>
    </message>
    <message>
        <source>목록 상자 만들기</source>
        <translation>リストボックスを作成</translation>
    </message>
    <message>
        <source>항목을 쉼표로 구분해 입력하세요</source>
        <translation>項目をカンマで区切って入力してください</translation>
    </message>
    <message>
        <source>예, 아니오</source>
        <translation>はい, いいえ</translation>
    </message>
    <message>
        <source>목록 상자를 만들었습니다</source>
        <translation>リストボックスを作成しました</translation>
    </message>
    <message>
        <source>양식 칸을 클릭하세요</source>
        <translation>フォームフィールドをクリックしてください</translation>
    </message>
    <message>
        <source>양식 칸을 만들었습니다</source>
        <translation>フォームフィールドを作成しました。</translation>
    </message>
    <message>
        <source>지울 곳을 드래그해서 감싸 주세요</source>
        <translation>消去する範囲をドラッグで囲んでください</translation>
    </message>
    <message>
        <source>지웠습니다</source>
        <translation>消去しました</translation>
    </message>
    <message>
        <source>영역을 이미지로 복사했습니다. Ctrl+V로 이 문서나 다른 프로그램에 붙여 넣으세요</source>
        <translation>範囲を画像としてコピーしました。Ctrl+V でこの文書や他のアプリに貼り付けてください。</translation>
    </message>
    <message>
        <source>영역을 복사하지 못했습니다</source>
        <translation>範囲をコピーできませんでした。</translation>
    </message>
    <message>
        <source>첨부할 파일</source>
        <translation>添付するファイル</translation>
    </message>
    <message>
        <source>파일을 첨부했습니다</source>
        <translation>ファイルを添付しました。</translation>
    </message>
    <message>
        <source>_서명</source>
        <translation>_署名済み</translation>
    </message>
    <message>
        <source>서명한 문서 저장</source>
        <translation>署名した文書を保存</translation>
    </message>
    <message>
        <source>PDF 문서 (*.pdf)</source>
        <translation>PDF 文書 (*.pdf)</translation>
    </message>
    <message>
        <source>디지털 서명을 넣어 저장했습니다</source>
        <translation>デジタル署名を入れて保存しました</translation>
    </message>
    <message>
        <source>서명하지 못했습니다: </source>
        <translation>署名できませんでした: </translation>
    </message>
    <message>
        <source>먼저 지금 고치는 글자를 적용하거나 취소하세요</source>
        <translation>先に今修正中の文字を適用するかキャンセルしてください</translation>
    </message>
    <message>
        <source>고칠 글자를 드래그해서 감싸 주세요</source>
        <translation>修正する文字をドラッグして囲んでください</translation>
    </message>
    <message>
        <source>글자를 읽는 중입니다…</source>
        <translation>文字を読み取っています…</translation>
    </message>
    <message>
        <source>더블클릭해서 다시 고치기 · 옮기기</source>
        <translation>ダブルクリックで再修正 · 移動</translation>
    </message>
    <message>
        <source>그림을 PDF로 고칩니다. 저장할 때 새 PDF 파일의 이름을 묻습니다</source>
        <translation>この画像は PDF として編集します。保存するときに新しい PDF ファイルの名前を尋ねます</translation>
    </message>
</context>
<context>
    <name>DocumentPages</name>
    <message>
        <source>열린 문서가 없습니다.</source>
        <translation>開いている文書がありません。</translation>
    </message>
    <message>
        <source>파일을 저장할 수 없습니다. 다른 프로그램이 사용 중인지 확인하세요.</source>
        <translation>ファイルを保存できません。別のプログラムが使用していないか確認してください。</translation>
    </message>
    <message>
        <source>모든 페이지를 삭제할 수는 없습니다.</source>
        <translation>すべてのページを削除することはできません。</translation>
    </message>
    <message>
        <source>열려 있는 문서의 파일에는 쓸 수 없습니다. 다른 파일 이름을 고르세요.</source>
        <translation>開いている文書のファイルには書き込めません。別のファイル名を選んでください。</translation>
    </message>
    <message>
        <source>%1쪽을 그릴 수 없습니다.</source>
        <translation>%1 ページを描画できません。</translation>
    </message>
    <message>
        <source>지원하지 않는 배치입니다.</source>
        <translation>サポートされていないレイアウトです。</translation>
    </message>
</context>
<context>
    <name>DocumentRecognition</name>
    <message>
        <source>취소했습니다.</source>
        <translation>キャンセルしました。</translation>
    </message>
    <message>
        <source>페이지를 읽을 수 없습니다.</source>
        <translation>ページを読み取れません。</translation>
    </message>
    <message>
        <source>보정할 스캔 페이지가 없습니다.</source>
        <translation>補正するスキャンページがありません。</translation>
    </message>
    <message>
        <source>스캔 이미지를 만들지 못했습니다.</source>
        <translation>スキャン画像を作成できませんでした。</translation>
    </message>
    <message>
        <source>보정하는 동안 %1쪽이 바뀌어 아무 쪽도 바꾸지 않았습니다. 다시 시도하세요.</source>
        <translation>補正中に%1ページが変更されたため、どのページも変更しませんでした。もう一度お試しください。</translation>
    </message>
</context>
<context>
    <name>DocumentRedaction</name>
    <message>
        <source>PDF로 바꾼 뒤에 지울 수 있습니다.</source>
        <translation>PDF に変換してから消去できます。</translation>
    </message>
    <message>
        <source>지울 곳을 드래그해서 감싸 주세요.</source>
        <translation>消去する範囲をドラッグで囲んでください。</translation>
    </message>
    <message>
        <source>문서의 동작과 항목이 너무 많아 모두 검사할 수 없습니다.</source>
        <translation>文書の動作と項目が多すぎて、すべてを検査できません。</translation>
    </message>
    <message>
        <source>열린 문서가 없습니다.</source>
        <translation>開いている文書がありません。</translation>
    </message>
    <message>
        <source>적용하지 않은 가리기 표시가 있습니다. 먼저 가리기를 적용하세요.</source>
        <translation>適用していない墨消しマークがあります。先に墨消しを適用してください。</translation>
    </message>
    <message>
        <source>파일을 저장할 수 없습니다. 다른 프로그램이 사용 중인지 확인하세요.</source>
        <translation>ファイルを保存できません。別のプログラムが使用していないか確認してください。</translation>
    </message>
    <message>
        <source>&apos;%1&apos;에 저장했지만 그 파일을 다시 읽지 못했습니다.
%2</source>
        <translation>&apos;%1&apos; に保存しましたが、そのファイルを読み直せませんでした。
%2</translation>
    </message>
</context>
<context>
    <name>DocumentSigning</name>
    <message>
        <source>%1쪽은 이 문서에 없습니다.</source>
        <translation>%1ページはこの文書にありません。</translation>
    </message>
    <message>
        <source>파일을 저장할 수 없습니다. 다른 프로그램이 사용 중인지 확인하세요.</source>
        <translation>ファイルを保存できません。別のプログラムが使用していないか確認してください。</translation>
    </message>
    <message>
        <source>서명자</source>
        <translation>署名者</translation>
    </message>
    <message>
        <source>디지털 서명</source>
        <translation>デジタル署名</translation>
    </message>
    <message>
        <source>이 문서는 변경할 수 없도록 인증되어 있어 서명하면 인증이 깨집니다.</source>
        <translation>この文書は変更できないように認証されているため、署名すると認証が壊れます。</translation>
    </message>
    <message>
        <source>&apos;%1&apos;에 서명해 저장했지만 그 파일을 다시 읽지 못했습니다.
%2</source>
        <translation>&apos;%1&apos; に署名して保存しましたが、そのファイルを読み直せませんでした。
%2</translation>
    </message>
    <message>
        <source>자체 서명 인증서</source>
        <translation>自己署名証明書</translation>
    </message>
    <message>
        <source>발급자를 신뢰할 수 없는 인증서</source>
        <translation>発行者を信頼できない証明書</translation>
    </message>
    <message>
        <source>기간이 지난 인증서</source>
        <translation>期限切れの証明書</translation>
    </message>
    <message>
        <source>서명용이 아닌 인증서</source>
        <translation>署名用ではない証明書</translation>
    </message>
    <message>
        <source>확인할 수 없는 인증서</source>
        <translation>確認できない証明書</translation>
    </message>
</context>
<context>
    <name>DocumentStamps</name>
    <message>
        <source>열린 문서가 없습니다.</source>
        <translation>開いている文書がありません。</translation>
    </message>
    <message>
        <source>글을 쓸 글꼴을 찾지 못했습니다.</source>
        <translation>文字を書くフォントが見つかりませんでした。</translation>
    </message>
    <message>
        <source>도장 이미지를 읽을 수 없습니다.</source>
        <translation>印影の画像を読み込めません。</translation>
    </message>
    <message>
        <source>넣을 문구가 없습니다.</source>
        <translation>挿入するテキストがありません。</translation>
    </message>
    <message>
        <source>문구를 쓰지 못했습니다.</source>
        <translation>文字を書き込めませんでした。</translation>
    </message>
</context>
<context>
    <name>DocumentText</name>
    <message>
        <source>원본 글꼴에 없는 글자가 있어 비슷한 글꼴로 대체했습니다.</source>
        <translation>元のフォントにない文字があったため、似たフォントに置き換えました。</translation>
    </message>
    <message>
        <source>원본 글꼴에 없는 글자(%1)는 비슷한 글꼴로 넣었습니다.</source>
        <translation>元のフォントにない文字 (%1) は似たフォントで入れました。</translation>
    </message>
    <message>
        <source>굵기·크기·색이 다른 글자가 섞여 있던 문단이라 한 가지 모양으로 바뀌었습니다.</source>
        <translation>太さ・サイズ・色の異なる文字が混在していた段落のため、1 つのスタイルに統一されました。</translation>
    </message>
    <message numerus="yes">
        <source>고친 문단이 원래보다 %n줄 길어져 아래 내용과 겹칠 수 있습니다.</source>
        <translation>
            <numerusform>編集した段落が元より %n 行長くなり、下の内容と重なる可能性があります。</numerusform>
        </translation>
    </message>
    <message>
        <source>굵기·크기·색이 다른 글자가 섞여 있던 줄이라 한 가지 모양으로 바뀌었습니다.</source>
        <translation>太さ・サイズ・色の異なる文字が混在していた行のため、1 つのスタイルに統一されました。</translation>
    </message>
    <message>
        <source>고칠 글자를 찾지 못했습니다.</source>
        <translation>修正する文字が見つかりませんでした。</translation>
    </message>
    <message numerus="yes">
        <source>%n줄은 바꾸지 못했습니다.</source>
        <translation>
            <numerusform>%n 行は置き換えられませんでした。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DropHint</name>
    <message>
        <source>여기에 놓아 열기</source>
        <translation>ここにドロップして開く</translation>
    </message>
    <message>
        <source>PDF, CBZ, 이미지 파일</source>
        <translation>PDF、CBZ、画像ファイル</translation>
    </message>
</context>
<context>
    <name>ErrorDialog</name>
    <message>
        <source>문제가 생겼습니다</source>
        <translation>問題が発生しました</translation>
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
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>문서가 닫혀 되돌리지 않았습니다</source>
        <translation>文書が閉じられたため、元に戻しませんでした</translation>
    </message>
    <message>
        <source>그 뒤에 다른 편집이 있어 되돌리지 않았습니다</source>
        <translation>その後に別の編集があったため、元に戻しませんでした</translation>
    </message>
    <message>
        <source>지난번에 프로그램이 비정상 종료됐습니다. 원인 기록을 저장해 두었습니다.</source>
        <translation>前回、プログラムが異常終了しました。原因の記録を保存しました。</translation>
    </message>
    <message>
        <source>기록 열기</source>
        <translation>記録を開く</translation>
    </message>
    <message>
        <source>나란히 볼 다른 문서를 먼저 여세요 (탭이 2개 이상 필요)</source>
        <translation>並べて表示する別の文書を先に開いてください (タブが2つ以上必要)</translation>
    </message>
    <message>
        <source>적용할 가리기 표시가 없습니다. 먼저 영역이나 텍스트를 표시하세요.</source>
        <translation>適用する墨消しマークがありません。先に範囲またはテキストをマークしてください。</translation>
    </message>
    <message>
        <source>가리기를 적용하지 못했습니다: </source>
        <translation>墨消しを適用できませんでした: </translation>
    </message>
    <message numerus="yes">
        <source>%n개 페이지에 가리기를 적용했습니다</source>
        <translation>
            <numerusform>%n ページに墨消しを適用しました</numerusform>
        </translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>가리기를 적용할까요?</source>
        <translation>墨消しを適用しますか?</translation>
    </message>
    <message numerus="yes">
        <source>표시한 %n곳의 텍스트, 이미지, 그림이 문서에서 영구히 삭제됩니다. 저장 후에는 되돌릴 수 없습니다.</source>
        <translation>
            <numerusform>マークした %n 箇所のテキスト、画像、図形が文書から完全に削除されます。保存後は元に戻せません。</numerusform>
        </translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>영구 삭제</source>
        <translation>完全に削除</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>폴더 열기</source>
        <translation>フォルダーを開く</translation>
    </message>
    <message>
        <source>다른 작업이 진행 중입니다. 끝난 뒤 다시 시도하세요.</source>
        <translation>別の処理を実行中です。終わってからもう一度お試しください。</translation>
    </message>
    <message>
        <source>글자를 인식하는 중입니다…</source>
        <translation>文字を認識しています…</translation>
    </message>
    <message>
        <source>글자를 인식하지 못했습니다: </source>
        <translation>文字を認識できませんでした: </translation>
    </message>
    <message>
        <source>이 영역에서 글자를 찾지 못했습니다</source>
        <translation>この領域に文字が見つかりませんでした</translation>
    </message>
</context>
<context>
    <name>PasswordDialog</name>
    <message>
        <source>암호로 보호된 문서</source>
        <translation>パスワードで保護された文書</translation>
    </message>
    <message>
        <source>문서 암호</source>
        <translation>文書のパスワード</translation>
    </message>
    <message>
        <source>암호가 맞지 않습니다. 다시 입력하세요.</source>
        <translation>パスワードが正しくありません。もう一度入力してください。</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>開く</translation>
    </message>
</context>
<context>
    <name>PdfDocument</name>
    <message>
        <source>이 형식은 더 이상 지원하지 않습니다 (EPUB·XPS·FB2)</source>
        <translation>この形式はサポートを終了しました (EPUB·XPS·FB2)</translation>
    </message>
    <message>
        <source>이미지를 열 수 없습니다.</source>
        <translation>画像を開けません。</translation>
    </message>
    <message>
        <source>파일을 열 수 없습니다.</source>
        <translation>ファイルを開けません。</translation>
    </message>
    <message>
        <source>파일을 찾을 수 없습니다. 옮겨졌거나 지워졌을 수 있습니다.</source>
        <translation>ファイルが見つかりません。移動または削除された可能性があります。</translation>
    </message>
    <message>
        <source>파일 내용이 비어 있습니다(0바이트). 저장이 끝나지 않았거나 내려받기가 중간에 끊긴 파일입니다. 원본을 다시 받거나 다시 저장해 주세요.</source>
        <translation>ファイルの内容が空です (0 バイト)。保存が完了していないか、ダウンロードが途中で中断されたファイルです。元のファイルをもう一度ダウンロードするか、保存し直してください。</translation>
    </message>
    <message>
        <source>파일을 읽을 수 없습니다. 다른 프로그램이 사용 중이거나 읽을 권한이 없습니다.</source>
        <translation>ファイルを読み取れません。別のプログラムが使用中か、読み取り権限がありません。</translation>
    </message>
    <message>
        <source>PDF가 아니라 웹페이지(HTML) 파일입니다. 내려받기가 제대로 되지 않았을 수 있습니다.</source>
        <translation>PDF ではなく Web ページ (HTML) のファイルです。ダウンロードが正しく行われなかった可能性があります。</translation>
    </message>
    <message>
        <source>PDF 파일이 아닙니다. 파일 형식을 확인해 주세요.</source>
        <translation>PDF ファイルではありません。ファイル形式を確認してください。</translation>
    </message>
    <message>
        <source>파일이 심하게 손상되어 열 수 없습니다.</source>
        <translation>ファイルがひどく破損しているため開けません。</translation>
    </message>
    <message>
        <source>복구 파일을 읽을 수 없습니다.</source>
        <translation>復元ファイルを読み取れません。</translation>
    </message>
    <message>
        <source>PDF 문서만 저장할 수 있습니다. &apos;다른 이름으로 저장&apos;을 사용하세요.</source>
        <translation>保存できるのはPDF文書だけです。「名前を付けて保存」を使ってください。</translation>
    </message>
    <message>
        <source>열린 문서가 없습니다.</source>
        <translation>開いている文書がありません。</translation>
    </message>
    <message>
        <source>파일을 저장할 수 없습니다. 다른 프로그램이 사용 중인지 확인하세요.</source>
        <translation>ファイルを保存できません。別のプログラムが使用していないか確認してください。</translation>
    </message>
    <message>
        <source>&apos;%1&apos;에 저장했지만 그 파일을 다시 읽지 못했습니다.
%2</source>
        <translation>&apos;%1&apos; に保存しましたが、そのファイルを読み直せませんでした。
%2</translation>
    </message>
    <message>
        <source>%1쪽은 이 문서에 없습니다.</source>
        <translation>%1ページはこの文書にありません。</translation>
    </message>
    <message>
        <source>글을 쓸 글꼴을 찾지 못했습니다.</source>
        <translation>文字を書くフォントが見つかりませんでした。</translation>
    </message>
    <message>
        <source>압축 파일에서 그림을 찾지 못했습니다.</source>
        <translation>圧縮ファイルに画像が見つかりませんでした。</translation>
    </message>
    <message>
        <source>파일이 손상되어 읽을 수 있는 페이지가 없습니다. 내려받기나 복사가 끝나지 않은 파일일 수 있습니다.</source>
        <translation>ファイルが破損していて、読めるページがありません。ダウンロードやコピーが最後まで終わっていないファイルかもしれません。</translation>
    </message>
    <message>
        <source>문서에 페이지가 하나도 없습니다.</source>
        <translation>この文書にはページがありません。</translation>
    </message>
    <message>
        <source>고칠 글자를 찾지 못했습니다.</source>
        <translation>修正する文字が見つかりませんでした。</translation>
    </message>
    <message>
        <source>문서를 바꿀 수 없습니다.</source>
        <translation>文書を変更できません。</translation>
    </message>
    <message>
        <source>취소했습니다.</source>
        <translation>キャンセルしました。</translation>
    </message>
    <message>
        <source>페이지를 읽을 수 없습니다.</source>
        <translation>ページを読み取れません。</translation>
    </message>
    <message>
        <source>글자 인식 데이터가 설치되어 있지 않습니다.</source>
        <translation>文字認識データがインストールされていません。</translation>
    </message>
    <message>
        <source>이 문서는 통째로 다시 써야 저장할 수 있는데, 그러면 서명이 무효가 됩니다. &apos;용량 줄이기&apos;나 &apos;암호로 보호&apos;로 서명을 지운 사본을 만드세요.</source>
        <translation>この文書はすべて書き直さないと保存できませんが、そうすると署名が無効になります。「サイズを縮小」か「パスワードで保護」で署名を削除したコピーを作成してください。</translation>
    </message>
</context>
<context>
    <name>PdfView</name>
    <message>
        <source>%1쪽으로 이동</source>
        <translation>%1ページへ移動</translation>
    </message>
    <message>
        <source>넣을 위치를 클릭하거나 드래그하세요.</source>
        <translation>配置する位置をクリックまたはドラッグしてください。</translation>
    </message>
    <message>
        <source>이미지</source>
        <translation>画像</translation>
    </message>
    <message>
        <source>넣었습니다. 위쪽 동그라미를 끌면 돌릴 수 있습니다.</source>
        <translation>追加しました。上の丸をドラッグすると回転できます。</translation>
    </message>
    <message>
        <source>가리기 표시를 추가했습니다. &apos;가리기 적용&apos;을 누르면 영구 삭제됩니다.</source>
        <translation>墨消しマークを追加しました。「墨消しを適用」を押すと完全に削除されます。</translation>
    </message>
    <message>
        <source>이 위치에는 편집할 텍스트가 없습니다. 스캔 문서라면 먼저 OCR을 실행하세요.</source>
        <translation>この位置には編集できるテキストがありません。スキャン文書の場合は先に OCR を実行してください。</translation>
    </message>
    <message>
        <source>글자를 고치지 못했습니다: %1</source>
        <translation>文字を修正できませんでした: %1</translation>
    </message>
    <message>
        <source>텍스트를 편집하지 못했습니다: %1</source>
        <translation>テキストを編集できませんでした: %1</translation>
    </message>
    <message>
        <source>문단을 편집하지 못했습니다: %1</source>
        <translation>段落を編集できませんでした: %1</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>인쇄</source>
        <translation>印刷</translation>
    </message>
    <message>
        <source>인쇄 중…</source>
        <translation>印刷中…</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>열려 있는 문서의 파일에는 인쇄할 수 없습니다. 다른 파일을 고르세요.
%1</source>
        <translation>開いている文書のファイルには印刷できません。別のファイルを選んでください。
%1</translation>
    </message>
    <message>
        <source>인쇄를 시작할 수 없습니다. 프린터나 저장할 파일을 확인하세요.</source>
        <translation>印刷を開始できません。プリンターまたは保存先のファイルを確認してください。</translation>
    </message>
    <message>
        <source>인쇄를 마치지 못했습니다. 프린터나 저장할 파일을 확인하세요.</source>
        <translation>印刷を完了できませんでした。プリンターまたは保存先のファイルを確認してください。</translation>
    </message>
    <message numerus="yes">
        <source>다음 쪽을 그리지 못해 빈 쪽으로 인쇄했습니다: %1</source>
        <translation>
            <numerusform>次のページを描画できず、空白のページとして印刷しました: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>문서가 닫혀 인쇄를 멈췄습니다.</source>
        <translation>文書が閉じられたため、印刷を中止しました。</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>メモ</translation>
    </message>
    <message>
        <source>텍스트 상자</source>
        <translation>テキストボックス</translation>
    </message>
    <message>
        <source>선</source>
        <translation>線</translation>
    </message>
    <message>
        <source>사각형</source>
        <translation>四角形</translation>
    </message>
    <message>
        <source>원</source>
        <translation>円</translation>
    </message>
    <message>
        <source>다각형</source>
        <translation>多角形</translation>
    </message>
    <message>
        <source>꺾은선</source>
        <translation>折れ線</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>蛍光ペン</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>下線</translation>
    </message>
    <message>
        <source>물결 밑줄</source>
        <translation>波線</translation>
    </message>
    <message>
        <source>취소선</source>
        <translation>取り消し線</translation>
    </message>
    <message>
        <source>가리기 표시</source>
        <translation>墨消しマーク</translation>
    </message>
    <message>
        <source>스탬프</source>
        <translation>スタンプ</translation>
    </message>
    <message>
        <source>삽입 표시</source>
        <translation>挿入マーク</translation>
    </message>
    <message>
        <source>펜</source>
        <translation>ペン</translation>
    </message>
    <message>
        <source>첨부 파일</source>
        <translation>添付ファイル</translation>
    </message>
    <message>
        <source>주석</source>
        <translation>注釈</translation>
    </message>
    <message>
        <source>PFX 파일을 열 수 없습니다.</source>
        <translation>PFX ファイルを開けません。</translation>
    </message>
    <message>
        <source>PFX 암호가 맞지 않거나 파일이 손상되었습니다.</source>
        <translation>PFX のパスワードが正しくないか、ファイルが破損しています。</translation>
    </message>
    <message>
        <source>서명할 인증서를 찾지 못했습니다.</source>
        <translation>署名に使う証明書が見つかりません。</translation>
    </message>
    <message>
        <source>인증서를 저장하지 못했습니다.</source>
        <translation>証明書を保存できませんでした。</translation>
    </message>
    <message>
        <source>암호로 보호되지 않은 PFX 파일은 저장할 수 없습니다.</source>
        <translation>パスワードで保護されていない PFX ファイルは保存できません。</translation>
    </message>
    <message>
        <source>필드</source>
        <translation>フィールド</translation>
    </message>
</context>
<context>
    <name>RecentFilesModel</name>
    <message>
        <source>방금 전</source>
        <translation>たった今</translation>
    </message>
    <message numerus="yes">
        <source>%n분 전</source>
        <translation>
            <numerusform>%n分前</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n시간 전</source>
        <translation>
            <numerusform>%n時間前</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n일 전</source>
        <translation>
            <numerusform>%n日前</numerusform>
        </translation>
    </message>
    <message>
        <source>파일을 찾을 수 없습니다</source>
        <translation>ファイルが見つかりません</translation>
    </message>
    <message>
        <source>열 수 없는 파일입니다</source>
        <translation>開けないファイルです</translation>
    </message>
</context>
<context>
    <name>SaveProgressDialog</name>
    <message>
        <source>저장하는 중…</source>
        <translation>保存しています…</translation>
    </message>
</context>
<context>
    <name>SearchModel</name>
    <message>
        <source>정규식 오류: %1</source>
        <translation>正規表現エラー: %1</translation>
    </message>
</context>
<context>
    <name>SidePane</name>
    <message>
        <source>나란히 볼 문서</source>
        <translation>並べて表示する文書</translation>
    </message>
    <message>
        <source>함께 스크롤</source>
        <translation>同期スクロール</translation>
    </message>
    <message>
        <source>나란히 보기 닫기</source>
        <translation>並べて表示を閉じる</translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <source>뒤로</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>앞으로</source>
        <translation>進む</translation>
    </message>
    <message>
        <source>이전 쪽</source>
        <translation>前のページ</translation>
    </message>
    <message>
        <source>다음 쪽</source>
        <translation>次のページ</translation>
    </message>
    <message>
        <source>쪽 번호</source>
        <translation>ページ番号</translation>
    </message>
    <message>
        <source>암호 보호됨</source>
        <translation>パスワード保護</translation>
    </message>
    <message>
        <source>저장하지 않은 변경 사항</source>
        <translation>未保存の変更</translation>
    </message>
    <message>
        <source>축소</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>확대/축소 배율</source>
        <translation>表示倍率</translation>
    </message>
    <message>
        <source>확대</source>
        <translation>拡大</translation>
    </message>
    <message>
        <source>너비에 맞추기</source>
        <translation>幅に合わせる</translation>
    </message>
    <message>
        <source>페이지에 맞추기</source>
        <translation>ページに合わせる</translation>
    </message>
    <message>
        <source>두 쪽 보기</source>
        <translation>見開き表示</translation>
    </message>
</context>
<context>
    <name>Undo</name>
    <message>
        <source>이미지 글자 고치기</source>
        <translation>画像内の文字を修正</translation>
    </message>
    <message>
        <source>이미지 글자 다시 고치기</source>
        <translation>画像内の文字を再修正</translation>
    </message>
    <message>
        <source>문서 정보 변경</source>
        <translation>文書のプロパティの変更</translation>
    </message>
    <message>
        <source>글꼴 최적화</source>
        <translation>フォントの最適化</translation>
    </message>
    <message>
        <source>텍스트 추가</source>
        <translation>テキストの追加</translation>
    </message>
    <message>
        <source>페이지 삭제</source>
        <translation>ページを削除</translation>
    </message>
    <message>
        <source>페이지 복제</source>
        <translation>ページを複製</translation>
    </message>
    <message>
        <source>페이지 이동</source>
        <translation>ページを移動</translation>
    </message>
    <message>
        <source>페이지 회전</source>
        <translation>ページを回転</translation>
    </message>
    <message>
        <source>페이지 자르기</source>
        <translation>ページをトリミング</translation>
    </message>
    <message>
        <source>페이지 반으로 나누기</source>
        <translation>ページを半分に分割</translation>
    </message>
    <message>
        <source>빈 페이지 삽입</source>
        <translation>空白ページを挿入</translation>
    </message>
    <message>
        <source>파일 삽입</source>
        <translation>ファイルを挿入</translation>
    </message>
    <message>
        <source>페이지 번호</source>
        <translation>ページ番号</translation>
    </message>
    <message>
        <source>워터마크</source>
        <translation>透かし</translation>
    </message>
    <message>
        <source>주석 이동</source>
        <translation>注釈の移動</translation>
    </message>
    <message>
        <source>주석 크기 조정</source>
        <translation>注釈のサイズ変更</translation>
    </message>
    <message>
        <source>주석 속성 변경</source>
        <translation>注釈のプロパティの変更</translation>
    </message>
    <message>
        <source>답글</source>
        <translation>返信</translation>
    </message>
    <message>
        <source>검토 상태</source>
        <translation>レビュー状態</translation>
    </message>
    <message>
        <source>회전</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>주석 삭제</source>
        <translation>注釈の削除</translation>
    </message>
    <message>
        <source>주석 평면화</source>
        <translation>注釈の統合</translation>
    </message>
    <message>
        <source>책갈피 추가</source>
        <translation>しおりの追加</translation>
    </message>
    <message>
        <source>책갈피 삭제</source>
        <translation>しおりの削除</translation>
    </message>
    <message>
        <source>책갈피 옮기기</source>
        <translation>しおりの移動</translation>
    </message>
    <message>
        <source>책갈피 이름 바꾸기</source>
        <translation>しおりの名前の変更</translation>
    </message>
    <message>
        <source>책갈피 모양</source>
        <translation>しおりのスタイル</translation>
    </message>
    <message>
        <source>양식 칸 자동 만들기</source>
        <translation>検出したフィールドを作成</translation>
    </message>
    <message>
        <source>탭 순서</source>
        <translation>タブ順序</translation>
    </message>
    <message>
        <source>양식 필드 속성</source>
        <translation>フィールドのプロパティ</translation>
    </message>
    <message>
        <source>필드 복제</source>
        <translation>フィールドを複製</translation>
    </message>
    <message>
        <source>양식 필드 만들기</source>
        <translation>フォームフィールドを作成</translation>
    </message>
    <message>
        <source>링크 만들기</source>
        <translation>リンクを作成</translation>
    </message>
    <message>
        <source>양식 평면화</source>
        <translation>フォームを平坦化</translation>
    </message>
    <message>
        <source>양식 초기화</source>
        <translation>フォームをリセット</translation>
    </message>
    <message>
        <source>양식 입력</source>
        <translation>フォーム入力</translation>
    </message>
    <message>
        <source>양식 선택</source>
        <translation>フォーム選択</translation>
    </message>
    <message>
        <source>개인정보 가리기 표시</source>
        <translation>個人情報に墨消しマーク</translation>
    </message>
    <message>
        <source>가리기 적용</source>
        <translation>墨消しを適用</translation>
    </message>
    <message>
        <source>영역 지우기</source>
        <translation>範囲を消去</translation>
    </message>
    <message>
        <source>숨은 정보 제거</source>
        <translation>隠れた情報を削除</translation>
    </message>
    <message>
        <source>문단 편집</source>
        <translation>段落を編集</translation>
    </message>
    <message>
        <source>텍스트 편집</source>
        <translation>テキストを編集</translation>
    </message>
    <message>
        <source>텍스트 고치기</source>
        <translation>テキストを修正</translation>
    </message>
    <message>
        <source>링크 자동 만들기</source>
        <translation>リンクを自動作成</translation>
    </message>
    <message>
        <source>페이지 역순 정렬</source>
        <translation>ページを逆順に並べ替え</translation>
    </message>
    <message>
        <source>파일 첨부</source>
        <translation>ファイルを添付</translation>
    </message>
    <message>
        <source>레이어 전환</source>
        <translation>レイヤーの切り替え</translation>
    </message>
    <message>
        <source>간인</source>
        <translation>割印</translation>
    </message>
    <message>
        <source>모든 쪽에 도장</source>
        <translation>全ページに押印</translation>
    </message>
    <message>
        <source>목차 자동 만들기</source>
        <translation>目次を自動作成</translation>
    </message>
    <message>
        <source>흑백으로 바꾸기</source>
        <translation>グレースケールに変換</translation>
    </message>
    <message>
        <source>머리글/바닥글</source>
        <translation>ヘッダー/フッター</translation>
    </message>
    <message>
        <source>길이 측정</source>
        <translation>長さを測定</translation>
    </message>
    <message>
        <source>면적 측정</source>
        <translation>面積を測定</translation>
    </message>
    <message>
        <source>둘레 측정</source>
        <translation>周囲長を測定</translation>
    </message>
    <message>
        <source>쪽 번호 체계</source>
        <translation>ページラベル</translation>
    </message>
    <message>
        <source>스캔 보정</source>
        <translation>スキャン補正</translation>
    </message>
    <message>
        <source>AI 작업</source>
        <translation>AI の操作</translation>
    </message>
    <message>
        <source>AI 글쓰기</source>
        <translation>AI 執筆</translation>
    </message>
    <message>
        <source>찾아 바꾸기</source>
        <translation>検索と置換</translation>
    </message>
</context>
<context>
    <name>UpdateChecker</name>
    <message>
        <source>업데이트 정보를 읽지 못했습니다.</source>
        <translation>アップデート情報を読み取れませんでした。</translation>
    </message>
    <message>
        <source>업데이트 서버에 연결하지 못했습니다.</source>
        <translation>アップデートサーバーに接続できませんでした。</translation>
    </message>
</context>
<context>
    <name>Undo</name>
    <message>
        <source>텍스트 상자</source>
        <translation>テキストボックス</translation>
    </message>
    <message>
        <source>이미지 삽입</source>
        <translation>画像の挿入</translation>
    </message>
    <message>
        <source>펜</source>
        <translation>ペン</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>蛍光ペン</translation>
    </message>
    <message>
        <source>텍스트 표시</source>
        <translation>テキストのマーク</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>メモ</translation>
    </message>
    <message>
        <source>가리기 표시</source>
        <translation>墨消しマーク</translation>
    </message>
    <message>
        <source>도형</source>
        <translation>図形</translation>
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
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>FileChoosers</name>
    <message>
        <source>지금 열려 있는 파일에는 저장할 수 없습니다. 다른 이름을 고르세요.</source>
        <translation>開いているファイルには保存できません。別の名前を選んでください。</translation>
    </message>
    <message>
        <source>이미 있는 파일을 바꿀까요?</source>
        <translation>既存のファイルを置き換えますか?</translation>
    </message>
    <message>
        <source>'%1' 파일이 이미 있습니다. 바꾸면 지금 내용은 사라집니다.</source>
        <translation>'%1' は既に存在します。置き換えると現在の内容は失われます。</translation>
    </message>
    <message>
        <source>바꾸기</source>
        <translation>置き換え</translation>
    </message>
    <message>
        <source>새 PDF 문서</source>
        <translation>新しい PDF 文書</translation>
    </message>
    <message>
        <source>PDF 문서 (*.pdf)</source>
        <translation>PDF 文書 (*.pdf)</translation>
    </message>
    <message>
        <source>새 문서를 만들지 못했습니다</source>
        <translation>新しい文書を作成できませんでした</translation>
    </message>
    <message>
        <source>PDF로 바꿀 문서</source>
        <translation>PDF に変換する文書</translation>
    </message>
    <message>
        <source>문서 (*.doc *.docx *.rtf *.odt *.xls *.xlsx *.ods *.csv *.ppt *.pptx *.odp *.hwp *.hwpx)</source>
        <translation>文書 (*.doc *.docx *.rtf *.odt *.xls *.xlsx *.ods *.csv *.ppt *.pptx *.odp *.hwp *.hwpx)</translation>
    </message>
    <message>
        <source>비교할 파일 (새 버전)</source>
        <translation>比較するファイル (新しい版)</translation>
    </message>
    <message>
        <source>모든 파일 (*)</source>
        <translation>すべてのファイル (*)</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>지원하는 모든 파일 (*.pdf *.cbz *.svg *.png *.jpg *.jpeg *.tif *.tiff *.bmp *.gif *.webp *.txt *.doc *.docx *.xls *.xlsx *.ppt *.pptx *.hwp *.hwpx)</source>
        <translation>サポートされているすべてのファイル (*.pdf *.cbz *.svg *.png *.jpg *.jpeg *.tif *.tiff *.bmp *.gif *.webp *.txt *.doc *.docx *.xls *.xlsx *.ppt *.pptx *.hwp *.hwpx)</translation>
    </message>
    <message>
        <source>이미지 (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.gif *.webp)</source>
        <translation>画像 (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.gif *.webp)</translation>
    </message>
    <message>
        <source>다른 이름으로 저장</source>
        <translation>名前を付けて保存</translation>
    </message>
    <message>
        <source>삽입할 파일 선택</source>
        <translation>挿入するファイルを選択</translation>
    </message>
    <message>
        <source>PDF와 이미지 (*.pdf *.png *.jpg *.jpeg *.tif *.tiff *.bmp *.webp)</source>
        <translation>PDF と画像 (*.pdf *.png *.jpg *.jpeg *.tif *.tiff *.bmp *.webp)</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>삽입하지 못했습니다: </source>
        <translation>挿入できませんでした: </translation>
    </message>
    <message>
        <source>페이지 추출</source>
        <translation>ページの抽出</translation>
    </message>
    <message>
        <source>이미지 선택</source>
        <translation>画像を選択</translation>
    </message>
    <message>
        <source>이미지 (*.png *.jpg *.jpeg *.bmp *.gif *.webp *.tif *.tiff)</source>
        <translation>画像 (*.png *.jpg *.jpeg *.bmp *.gif *.webp *.tif *.tiff)</translation>
    </message>
    <message numerus="yes">
        <source>%n쪽을 삽입했습니다</source>
        <translation>
            <numerusform>%n ページを挿入しました</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n개 페이지를 새 파일로 저장했습니다</source>
        <translation>
            <numerusform>%n ページを新しいファイルに保存しました</numerusform>
        </translation>
    </message>
    <message>
        <source>만들지 못했습니다: </source>
        <translation>作成できませんでした: </translation>
    </message>
    <message>
        <source>_소책자</source>
        <translation>_小冊子</translation>
    </message>
    <message>
        <source>소책자 PDF 저장</source>
        <translation>小冊子 PDF を保存</translation>
    </message>
    <message>
        <source>_주석</source>
        <translation>_注釈</translation>
    </message>
    <message>
        <source>주석 목록 저장</source>
        <translation>注釈一覧を保存</translation>
    </message>
    <message>
        <source>Excel용 CSV (*.csv)</source>
        <translation>Excel 用 CSV (*.csv)</translation>
    </message>
    <message>
        <source>텍스트 (*.txt)</source>
        <translation>テキスト (*.txt)</translation>
    </message>
    <message>
        <source>_%1쪽모아</source>
        <translation>_%1in1</translation>
    </message>
    <message>
        <source>모아찍기 문서 저장</source>
        <translation>割り付け文書を保存</translation>
    </message>
    <message>
        <source>소책자를 만드는 중입니다… %1%</source>
        <translation>小冊子を作成しています… %1%</translation>
    </message>
    <message>
        <source>소책자를 만들었습니다. 양면 인쇄(짧은 쪽으로 넘김) 후 반으로 접으세요</source>
        <translation>小冊子を作成しました。両面印刷 (短辺とじ) してから半分に折ってください。</translation>
    </message>
    <message>
        <source>모아찍기 문서를 만드는 중입니다… %1%</source>
        <translation>割り付け文書を作成しています… %1%</translation>
    </message>
    <message numerus="yes">
        <source>한 장에 %n쪽씩 모은 PDF를 만들었습니다</source>
        <translation>
            <numerusform>1 枚に %n ページずつまとめた PDF を作成しました</numerusform>
        </translation>
    </message>
    <message>
        <source>주석 목록을 저장하는 중입니다… %1%</source>
        <translation>注釈一覧を保存しています… %1%</translation>
    </message>
    <message numerus="yes">
        <source>주석 %n개를 저장했습니다</source>
        <translation>
            <numerusform>注釈を %n 件保存しました</numerusform>
        </translation>
    </message>
    <message>
        <source>폴더 열기</source>
        <translation>フォルダーを開く</translation>
    </message>
    <message>
        <source>합칠 파일 선택</source>
        <translation>結合するファイルを選択</translation>
    </message>
    <message>
        <source>합친 문서 저장</source>
        <translation>結合した文書を保存</translation>
    </message>
    <message>
        <source>PDF로 만들 이미지 선택 (여러 장 가능)</source>
        <translation>PDF にする画像を選択 (複数可)</translation>
    </message>
    <message>
        <source>이미지 (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.webp *.gif)</source>
        <translation>画像 (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.webp *.gif)</translation>
    </message>
    <message>
        <source>만든 PDF 저장</source>
        <translation>作成した PDF を保存</translation>
    </message>
    <message>
        <source>이미지를 저장할 폴더</source>
        <translation>画像を保存するフォルダー</translation>
    </message>
    <message>
        <source>나눈 파일을 저장할 폴더</source>
        <translation>分割したファイルを保存するフォルダー</translation>
    </message>
    <message>
        <source>_인쇄용</source>
        <translation>_印刷用</translation>
    </message>
    <message>
        <source>내보내기</source>
        <translation>エクスポート</translation>
    </message>
</context>
<context>
    <name>DocumentCommands</name>
    <message>
        <source>붙여 넣을 이미지가 없습니다</source>
        <translation>貼り付ける画像がありません</translation>
    </message>
    <message>
        <source>이 링크를 여시겠습니까?
%1</source>
        <translation>このリンクを開きますか?
%1</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>열 수 없는 링크입니다: </source>
        <translation>開けないリンクです: </translation>
    </message>
    <message>
        <source>실행 취소</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>다시 실행</source>
        <translation>やり直し</translation>
    </message>
    <message>
        <source>즐겨찾기는 저장된 파일에만 추가할 수 있습니다. 먼저 저장하세요.</source>
        <translation>お気に入りは保存されたファイルにのみ追加できます。先に保存してください。</translation>
    </message>
    <message>
        <source>%1쪽을 즐겨찾기에서 뺐습니다</source>
        <translation>%1 ページをお気に入りから外しました</translation>
    </message>
    <message>
        <source>%1쪽을 즐겨찾기에 추가했습니다</source>
        <translation>%1 ページをお気に入りに追加しました</translation>
    </message>
    <message>
        <source>즐겨찾기 보기</source>
        <translation>お気に入りを表示</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>QR 코드 넣기</source>
        <translation>QR コードを挿入</translation>
    </message>
    <message>
        <source>웹 주소, 연락처, 계좌 안내 등 QR 코드로 만들 내용을 입력하세요. 넣을 위치를 클릭하거나 드래그합니다.</source>
        <translation>Web アドレス、連絡先、口座のご案内など、QR コードにする内容を入力してください。配置する位置をクリックまたはドラッグします。</translation>
    </message>
    <message>
        <source>만들기</source>
        <translation>作成</translation>
    </message>
    <message>
        <source>QR 코드</source>
        <translation>QR コード</translation>
    </message>
    <message>
        <source>QR 코드를 만들지 못했습니다</source>
        <translation>QR コードを作成できませんでした</translation>
    </message>
    <message>
        <source>현재 위치로 책갈피 추가</source>
        <translation>現在の表示位置にしおりを追加</translation>
    </message>
    <message>
        <source>%1쪽의 지금 보이는 위치와 배율(%2%)로 이동하는 책갈피를 만듭니다</source>
        <translation>%1ページの今見えている位置と倍率（%2%）に移動するしおりを作成します</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>%1ページ</translation>
    </message>
    <message>
        <source>추가</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>주석을 페이지에 고정했습니다</source>
        <translation>注釈をページに固定しました。</translation>
    </message>
    <message numerus="yes">
        <source>%n개 페이지를 삭제했습니다</source>
        <translation>
            <numerusform>%n ページを削除しました</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n개 페이지를 %1개로 나눴습니다</source>
        <translation>
            <numerusform>%n ページを %1 ページに分割しました</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n개 페이지를 복제했습니다</source>
        <translation>
            <numerusform>%n ページを複製しました</numerusform>
        </translation>
    </message>
    <message>
        <source>페이지 순서를 거꾸로 바꿨습니다</source>
        <translation>ページの順序を逆にしました</translation>
    </message>
    <message>
        <source>링크로 만들 새 웹 주소가 없습니다</source>
        <translation>リンクにする新しい Web アドレスはありません</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>빈 페이지가 없습니다</source>
        <translation>空白ページはありません</translation>
    </message>
    <message>
        <source>모든 페이지가 비어 있어 삭제하지 않았습니다</source>
        <translation>すべてのページが空白のため、削除しませんでした</translation>
    </message>
    <message numerus="yes">
        <source>빈 페이지 %n개를 삭제했습니다 (%1쪽)</source>
        <translation>
            <numerusform>空白ページを %n 個削除しました (%1 ページ)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>웹 주소 %n개를 링크로 만들었습니다</source>
        <translation>
            <numerusform>Web アドレス %n 個をリンクにしました</numerusform>
        </translation>
    </message>
    <message>
        <source>빈 페이지를 찾는 중입니다… %1%</source>
        <translation>空白ページを検索しています… %1%</translation>
    </message>
    <message>
        <source>웹 주소를 찾는 중입니다… %1%</source>
        <translation>Web アドレスを検索しています… %1%</translation>
    </message>
    <message>
        <source>첨부 파일을 저장했습니다</source>
        <translation>添付ファイルを保存しました。</translation>
    </message>
    <message>
        <source>폴더 열기</source>
        <translation>フォルダーを開く</translation>
    </message>
    <message>
        <source>저장하지 못했습니다</source>
        <translation>保存できませんでした。</translation>
    </message>
    <message numerus="yes">
        <source>제목 %n개로 목차를 만들었습니다</source>
        <translation>
            <numerusform>%n 個の見出しから目次を作成しました</numerusform>
        </translation>
    </message>
    <message>
        <source>흑백으로 바꾸는 중입니다… %1%</source>
        <translation>グレースケールに変換しています… %1%</translation>
    </message>
    <message>
        <source>문서를 흑백으로 바꿨습니다</source>
        <translation>文書をグレースケールに変換しました</translation>
    </message>
    <message>
        <source>제목을 찾는 중입니다… %1%</source>
        <translation>見出しを探しています… %1%</translation>
    </message>
    <message>
        <source>머리글/바닥글을 넣는 중입니다… %1%</source>
        <translation>ヘッダー/フッターを入れています… %1%</translation>
    </message>
    <message>
        <source>머리글/바닥글을 넣었습니다</source>
        <translation>ヘッダー/フッターを入れました</translation>
    </message>
    <message>
        <source>워터마크를 넣었습니다</source>
        <translation>透かしを入れました</translation>
    </message>
    <message>
        <source>페이지 번호를 넣었습니다</source>
        <translation>ページ番号を入れました</translation>
    </message>
    <message>
        <source>워터마크를 넣는 중입니다… %1%</source>
        <translation>透かしを入れています… %1%</translation>
    </message>
    <message>
        <source>페이지 번호를 넣는 중입니다… %1%</source>
        <translation>ページ番号を入れています… %1%</translation>
    </message>
</context>
<context>
    <name>CommandTable</name>
    <message>
        <source>열기</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>다른 이름으로 저장</source>
        <translation>名前を付けて保存</translation>
    </message>
    <message>
        <source>인쇄</source>
        <translation>印刷</translation>
    </message>
    <message>
        <source>검색</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>페이지로 이동</source>
        <translation>ページへ移動</translation>
    </message>
    <message>
        <source>텍스트 추가</source>
        <translation>テキストを追加</translation>
    </message>
    <message>
        <source>이미지 추가</source>
        <translation>画像を追加</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>蛍光ペン</translation>
    </message>
    <message>
        <source>펜으로 그리기</source>
        <translation>ペンで描く</translation>
    </message>
    <message>
        <source>메모 추가</source>
        <translation>メモを追加</translation>
    </message>
    <message>
        <source>텍스트 상자</source>
        <translation>テキストボックス</translation>
    </message>
    <message>
        <source>사각형</source>
        <translation>四角形</translation>
    </message>
    <message>
        <source>화살표</source>
        <translation>矢印</translation>
    </message>
    <message>
        <source>페이지 구성</source>
        <translation>ページの整理</translation>
    </message>
    <message>
        <source>페이지 회전 (시계 방향)</source>
        <translation>ページを回転 (時計回り)</translation>
    </message>
    <message>
        <source>페이지 삭제</source>
        <translation>ページを削除</translation>
    </message>
    <message>
        <source>빈 페이지 삽입</source>
        <translation>空白ページを挿入</translation>
    </message>
    <message>
        <source>페이지 복제</source>
        <translation>ページを複製</translation>
    </message>
    <message>
        <source>즐겨찾기에 이 쪽 추가/해제</source>
        <translation>このページをお気に入りに追加/解除</translation>
    </message>
    <message>
        <source>즐겨찾기 보기</source>
        <translation>お気に入りを表示</translation>
    </message>
    <message>
        <source>Kestrel를 기본 PDF 프로그램으로 설정</source>
        <translation>Kestrel を既定の PDF アプリにする</translation>
    </message>
    <message>
        <source>인쇄 미리보기 (오버프린트) 켜기/끄기</source>
        <translation>印刷プレビュー (オーバープリント) のオン/オフ</translation>
    </message>
    <message>
        <source>페이지 좌우 반으로 나누기 (모아찍기 분리)</source>
        <translation>ページを左右に分割 (2 アップのスキャン)</translation>
    </message>
    <message>
        <source>페이지 위아래 반으로 나누기</source>
        <translation>ページを上下に分割</translation>
    </message>
    <message>
        <source>파일 위치 열기</source>
        <translation>ファイルの場所を開く</translation>
    </message>
    <message>
        <source>파일 경로 복사</source>
        <translation>ファイルのパスをコピー</translation>
    </message>
    <message>
        <source>경로를 복사했습니다</source>
        <translation>パスをコピーしました</translation>
    </message>
    <message>
        <source>QR 코드 넣기</source>
        <translation>QR コードを挿入</translation>
    </message>
    <message>
        <source>두 문서 나란히 보기</source>
        <translation>2 つの文書を並べて表示</translation>
    </message>
    <message>
        <source>새 빈 문서 만들기</source>
        <translation>新しい空の文書を作成</translation>
    </message>
    <message>
        <source>자동 스크롤</source>
        <translation>自動スクロール</translation>
    </message>
    <message>
        <source>다른 파일 삽입</source>
        <translation>ファイルから挿入</translation>
    </message>
    <message>
        <source>페이지 추출</source>
        <translation>ページの抽出</translation>
    </message>
    <message>
        <source>암호 해제</source>
        <translation>パスワードを解除</translation>
    </message>
    <message>
        <source>주석 평면화</source>
        <translation>注釈を平坦化</translation>
    </message>
    <message>
        <source>주석을 페이지에 고정했습니다</source>
        <translation>注釈をページに固定しました。</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>너비에 맞추기</source>
        <translation>幅に合わせる</translation>
    </message>
    <message>
        <source>페이지에 맞추기</source>
        <translation>ページに合わせる</translation>
    </message>
    <message>
        <source>실제 크기 (100%)</source>
        <translation>実際のサイズ (100%)</translation>
    </message>
    <message>
        <source>두 쪽 보기</source>
        <translation>見開き表示</translation>
    </message>
    <message>
        <source>연속 스크롤</source>
        <translation>連続スクロール</translation>
    </message>
    <message>
        <source>프레젠테이션</source>
        <translation>プレゼンテーション</translation>
    </message>
    <message>
        <source>야간 모드 (문서 어둡게)</source>
        <translation>夜間モード (文書を暗く)</translation>
    </message>
    <message>
        <source>테마: 라이트</source>
        <translation>テーマ: ライト</translation>
    </message>
    <message>
        <source>테마: 다크</source>
        <translation>テーマ: ダーク</translation>
    </message>
    <message>
        <source>테마: 시스템 설정</source>
        <translation>テーマ: システム設定</translation>
    </message>
    <message>
        <source>뒤로</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>앞으로</source>
        <translation>進む</translation>
    </message>
    <message>
        <source>구름 테두리 사각형</source>
        <translation>雲形の四角形</translation>
    </message>
    <message>
        <source>문서 비교</source>
        <translation>文書の比較</translation>
    </message>
    <message>
        <source>Office·한글 파일을 PDF로</source>
        <translation>Office・ハングル (HWP) ファイルを PDF に</translation>
    </message>
    <message>
        <source>설정</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>단축키 보기</source>
        <translation>ショートカットを表示</translation>
    </message>
    <message>
        <source>Kestrel 정보</source>
        <translation>Kestrel について</translation>
    </message>
    <message>
        <source>책갈피 추가</source>
        <translation>しおりを追加</translation>
    </message>
    <message>
        <source>현재 위치로 책갈피 추가</source>
        <translation>現在の表示位置にしおりを追加</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>%1ページ</translation>
    </message>
    <message>
        <source>추가</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>링크 만들기</source>
        <translation>リンクを作成</translation>
    </message>
    <message>
        <source>양식: 텍스트 칸 만들기</source>
        <translation>フォーム: テキストフィールドを作成</translation>
    </message>
    <message>
        <source>양식: 체크박스 만들기</source>
        <translation>フォーム: チェックボックスを作成</translation>
    </message>
    <message>
        <source>양식 초기화</source>
        <translation>フォームをリセット</translation>
    </message>
    <message>
        <source>양식 평면화</source>
        <translation>フォームを平坦化</translation>
    </message>
    <message>
        <source>양식을 페이지에 고정했습니다</source>
        <translation>フォームをページに固定しました。</translation>
    </message>
    <message>
        <source>양식: 필드 속성</source>
        <translation>フォーム: フィールドのプロパティ</translation>
    </message>
    <message>
        <source>양식: 탭 순서</source>
        <translation>フォーム: タブ順序</translation>
    </message>
    <message>
        <source>양식: 칸 자동 인식</source>
        <translation>フォーム: フィールドを自動検出</translation>
    </message>
    <message>
        <source>영역 지우기 (글자·도장·그림을 깨끗이)</source>
        <translation>範囲を消去 (文字・印鑑・画像をきれいに)</translation>
    </message>
    <message>
        <source>지울 곳을 드래그해서 감싸 주세요</source>
        <translation>消去する範囲をドラッグで囲んでください</translation>
    </message>
    <message>
        <source>영역 캡처 (이미지로 복사)</source>
        <translation>範囲をキャプチャ (画像としてコピー)</translation>
    </message>
    <message>
        <source>현재 쪽을 이미지로 복사</source>
        <translation>現在のページを画像としてコピー</translation>
    </message>
    <message>
        <source>현재 쪽을 이미지로 복사했습니다</source>
        <translation>現在のページを画像としてコピーしました。</translation>
    </message>
    <message>
        <source>개인정보 자동 가리기 (주민번호·전화·계좌)</source>
        <translation>個人情報を自動墨消し (住民登録番号・電話・口座)</translation>
    </message>
    <message>
        <source>숨은 정보 완전 제거</source>
        <translation>隠れた情報を完全に削除</translation>
    </message>
    <message>
        <source>가리기 (영역 표시)</source>
        <translation>墨消し (範囲をマーク)</translation>
    </message>
    <message>
        <source>가리기 적용</source>
        <translation>墨消しを適用</translation>
    </message>
    <message>
        <source>텍스트 직접 편집</source>
        <translation>テキストを直接編集</translation>
    </message>
    <message>
        <source>찾아 바꾸기</source>
        <translation>検索と置換</translation>
    </message>
    <message>
        <source>웹 주소를 링크로 만들기</source>
        <translation>Web アドレスをリンクにする</translation>
    </message>
    <message>
        <source>빈 페이지 자동 삭제</source>
        <translation>空白ページを自動削除</translation>
    </message>
    <message>
        <source>페이지 역순 정렬</source>
        <translation>ページを逆順に並べ替え</translation>
    </message>
    <message>
        <source>레이어 보기</source>
        <translation>レイヤーを表示</translation>
    </message>
    <message>
        <source>파일 첨부</source>
        <translation>ファイルを添付</translation>
    </message>
    <message>
        <source>서명 넣기</source>
        <translation>署名を入れる</translation>
    </message>
    <message>
        <source>도장 만들기</source>
        <translation>印鑑を作る</translation>
    </message>
    <message>
        <source>도장 바꾸기 (기존 도장과 (인)을 지우고 새로 찍기)</source>
        <translation>印鑑の差し替え(既存の印鑑と(印)を消して押し直す)</translation>
    </message>
    <message>
        <source>지울 도장과 (인) 글자를 드래그해서 감싸 주세요</source>
        <translation>消す印鑑と「(印)」の文字をドラッグして囲んでください</translation>
    </message>
    <message>
        <source>간인 찍기 · 모든 쪽에 도장</source>
        <translation>割印を押す · 全ページに押印</translation>
    </message>
    <message>
        <source>인증서로 디지털 서명</source>
        <translation>証明書でデジタル署名</translation>
    </message>
    <message>
        <source>서명 확인</source>
        <translation>署名の確認</translation>
    </message>
    <message>
        <source>흑백으로 바꾸기</source>
        <translation>グレースケールに変換</translation>
    </message>
    <message>
        <source>목차 자동 만들기</source>
        <translation>目次を自動作成</translation>
    </message>
    <message>
        <source>소책자 만들기 (반 접어 인쇄)</source>
        <translation>小冊子を作成 (半分に折って印刷)</translation>
    </message>
    <message>
        <source>페이지 크기 통일 (A4 등)</source>
        <translation>ページサイズを統一 (A4 など)</translation>
    </message>
    <message>
        <source>모아찍기: 한 장에 2쪽</source>
        <translation>割り付け: 1 枚に 2 ページ</translation>
    </message>
    <message>
        <source>모아찍기: 한 장에 4쪽</source>
        <translation>割り付け: 1 枚に 4 ページ</translation>
    </message>
    <message>
        <source>주석 목록 내보내기 (Excel/텍스트)</source>
        <translation>注釈一覧をエクスポート (Excel/テキスト)</translation>
    </message>
    <message>
        <source>압축하여 용량 줄이기</source>
        <translation>圧縮してファイルサイズを減らす</translation>
    </message>
    <message>
        <source>암호 설정</source>
        <translation>パスワード設定</translation>
    </message>
    <message>
        <source>워터마크 추가</source>
        <translation>透かしを追加</translation>
    </message>
    <message>
        <source>페이지 번호 추가</source>
        <translation>ページ番号を追加</translation>
    </message>
    <message>
        <source>문서 속성</source>
        <translation>文書のプロパティ</translation>
    </message>
    <message>
        <source>쪽 번호 체계</source>
        <translation>ページラベル</translation>
    </message>
    <message>
        <source>머리글/바닥글</source>
        <translation>ヘッダー/フッター</translation>
    </message>
    <message>
        <source>베이츠 번호</source>
        <translation>ベイツ番号</translation>
    </message>
    <message>
        <source>길이 측정</source>
        <translation>長さを測定</translation>
    </message>
    <message>
        <source>면적 측정</source>
        <translation>面積を測定</translation>
    </message>
    <message>
        <source>둘레 측정</source>
        <translation>周囲長を測定</translation>
    </message>
    <message>
        <source>측정 축척 설정</source>
        <translation>測定縮尺の設定</translation>
    </message>
    <message>
        <source>이미지를 PDF로 만들기</source>
        <translation>画像を PDF に変換</translation>
    </message>
    <message>
        <source>여러 파일 일괄 처리</source>
        <translation>複数ファイルの一括処理</translation>
    </message>
    <message>
        <source>책갈피(목차)별로 나누기</source>
        <translation>しおり (目次) ごとに分割</translation>
    </message>
    <message>
        <source>용량별로 나누기 (10MB씩)</source>
        <translation>サイズで分割 (10MB ずつ)</translation>
    </message>
    <message>
        <source>파일 합치기</source>
        <translation>ファイルを結合</translation>
    </message>
    <message>
        <source>문서 나누기</source>
        <translation>文書を分割</translation>
    </message>
    <message>
        <source>이미지 모두 추출</source>
        <translation>画像をすべて抽出</translation>
    </message>
    <message>
        <source>영역 글자 인식 (이미지 속 글자를 텍스트로)</source>
        <translation>領域の文字認識（画像内の文字をテキストに）</translation>
    </message>
    <message>
        <source>이 쪽 글자 읽기 (OCR)</source>
        <translation>このページの文字を読み取る（OCR）</translation>
    </message>
    <message>
        <source>스캔 문서 보정 (기울기·배경)</source>
        <translation>スキャン文書の補正（傾き・背景）</translation>
    </message>
    <message>
        <source>이미지 글자 고치기 (사진·스캔 속 글자 수정)</source>
        <translation>画像内の文字を修正 (写真・スキャンの文字)</translation>
    </message>
    <message>
        <source>고칠 글자를 드래그해서 감싸 주세요</source>
        <translation>修正する文字をドラッグして囲んでください</translation>
    </message>
    <message>
        <source>표를 Excel로 내보내기</source>
        <translation>表を Excel にエクスポート</translation>
    </message>
    <message>
        <source>PowerPoint로 변환</source>
        <translation>PowerPoint に変換</translation>
    </message>
    <message>
        <source>인쇄용 PDF (글자 아웃라인)</source>
        <translation>印刷用 PDF (文字をアウトライン化)</translation>
    </message>
    <message>
        <source>Word로 변환</source>
        <translation>Word に変換</translation>
    </message>
    <message>
        <source>이미지로 변환 (PNG)</source>
        <translation>画像に変換 (PNG)</translation>
    </message>
    <message>
        <source>텍스트로 변환</source>
        <translation>テキストに変換</translation>
    </message>
    <message>
        <source>ODT로 변환</source>
        <translation>ODT に変換</translation>
    </message>
    <message>
        <source>HTML로 변환</source>
        <translation>HTML に変換</translation>
    </message>
    <message>
        <source>글자 인식 (OCR)</source>
        <translation>文字認識 (OCR)</translation>
    </message>
    <message>
        <source>소리 내어 읽기</source>
        <translation>読み上げ</translation>
    </message>
    <message>
        <source>AI 설정 (Claude·ChatGPT·Gemini·로컬)</source>
        <translation>AI 設定 (Claude・ChatGPT・Gemini・ローカル)</translation>
    </message>
    <message>
        <source>AI 도우미 열기 (문서에 질문하기)</source>
        <translation>AIアシスタントを開く（文書に質問）</translation>
    </message>
    <message>
        <source>AI로 문서 요약</source>
        <translation>AIで文書を要約</translation>
    </message>
    <message>
        <source>요약</source>
        <translation>要約</translation>
    </message>
    <message>
        <source>AI로 핵심 정리 (기한·금액·당사자)</source>
        <translation>AIで要点整理（期限・金額・当事者）</translation>
    </message>
    <message>
        <source>핵심 정리</source>
        <translation>要点整理</translation>
    </message>
    <message>
        <source>PDF/A로 변환 (보관용 사본)</source>
        <translation>PDF/A に変換（長期保存用のコピー）</translation>
    </message>
</context>
<context>
    <name>ModeBar</name>
    <message>
        <source>보기</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>주석</source>
        <translation>注釈</translation>
    </message>
    <message>
        <source>편집</source>
        <translation>編集</translation>
    </message>
    <message>
        <source>페이지</source>
        <translation>ページ</translation>
    </message>
    <message>
        <source>양식</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>서명</source>
        <translation>署名</translation>
    </message>
    <message>
        <source>보호</source>
        <translation>保護</translation>
    </message>
    <message>
        <source>변환</source>
        <translation>変換</translation>
    </message>
    <message>
        <source>도구</source>
        <translation>ツール</translation>
    </message>
    <message>
        <source>실행 취소: </source>
        <translation>元に戻す: </translation>
    </message>
    <message>
        <source>실행 취소</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>다시 실행</source>
        <translation>やり直し</translation>
    </message>
    <message>
        <source>인쇄</source>
        <translation>印刷</translation>
    </message>
    <message>
        <source>찾기</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>더 보기</source>
        <translation>その他</translation>
    </message>
    <message>
        <source>열기…</source>
        <translation>開く…</translation>
    </message>
    <message>
        <source>다른 이름으로 저장…</source>
        <translation>名前を付けて保存…</translation>
    </message>
    <message>
        <source>폴더에서 보기</source>
        <translation>フォルダーで表示</translation>
    </message>
    <message>
        <source>경로 복사</source>
        <translation>パスをコピー</translation>
    </message>
    <message>
        <source>경로를 복사했습니다</source>
        <translation>パスをコピーしました</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Kestrel 정보</source>
        <translation>Kestrel について</translation>
    </message>
    <message>
        <source>압축하여 저장…</source>
        <translation>圧縮して保存…</translation>
    </message>
    <message>
        <source>암호로 보호…</source>
        <translation>パスワードで保護…</translation>
    </message>
    <message>
        <source>문서 속성</source>
        <translation>文書のプロパティ</translation>
    </message>
    <message>
        <source>AI 도우미 · 요약, 질문, 번역</source>
        <translation>AIアシスタント · 要約、質問、翻訳</translation>
    </message>
</context>
<context>
    <name>UpdateBanner</name>
    <message>
        <source>새 버전 v%1이 나왔습니다</source>
        <translation>新しいバージョン v%1 が公開されました</translation>
    </message>
    <message>
        <source>나중에 (다음에 켤 때 다시 알림)</source>
        <translation>後で (次回の起動時に再通知)</translation>
    </message>
    <message>
        <source>지금 쓰시는 버전은 v%1입니다.</source>
        <translation>現在お使いのバージョンは v%1 です。</translation>
    </message>
    <message>
        <source>이 버전 건너뛰기</source>
        <translation>このバージョンをスキップ</translation>
    </message>
    <message>
        <source>알림 끄기</source>
        <translation>通知をオフ</translation>
    </message>
    <message>
        <source>새 버전 알림을 껐습니다. 설정 &gt; 업데이트에서 다시 켤 수 있습니다.</source>
        <translation>新しいバージョンの通知をオフにしました。設定 &gt; アップデートで再びオンにできます。</translation>
    </message>
    <message>
        <source>받기</source>
        <translation>入手</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>닫기</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>파일 열기</source>
        <translation>ファイルを開く</translation>
    </message>
    <message>
        <source>기능 검색, 페이지 이동…</source>
        <translation>機能を検索、ページへ移動…</translation>
    </message>
    <message>
        <source>라이트 테마</source>
        <translation>ライトテーマ</translation>
    </message>
    <message>
        <source>다크 테마</source>
        <translation>ダークテーマ</translation>
    </message>
    <message>
        <source>최소화</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>이전 크기로 복원</source>
        <translation>元のサイズに戻す</translation>
    </message>
    <message>
        <source>최대화</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>창 닫기</source>
        <translation>ウィンドウを閉じる</translation>
    </message>
    <message>
        <source>다른 탭 모두 닫기</source>
        <translation>他のタブをすべて閉じる</translation>
    </message>
    <message>
        <source>오른쪽 탭 모두 닫기</source>
        <translation>右側のタブをすべて閉じる</translation>
    </message>
    <message>
        <source>모든 탭 닫기</source>
        <translation>すべてのタブを閉じる</translation>
    </message>
    <message>
        <source>맨 앞으로 이동</source>
        <translation>先頭へ移動</translation>
    </message>
    <message>
        <source>맨 뒤로 이동</source>
        <translation>末尾へ移動</translation>
    </message>
    <message>
        <source>파일 경로 복사</source>
        <translation>ファイルパスをコピー</translation>
    </message>
    <message>
        <source>폴더에서 보기</source>
        <translation>フォルダーに表示</translation>
    </message>
    <message>
        <source>설정</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>모든 탭</source>
        <translation>すべてのタブ</translation>
    </message>
</context>
<context>
    <name>SelectionBar</name>
    <message>
        <source>복사</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>복사했습니다</source>
        <translation>コピーしました</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>蛍光ペン</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>下線</translation>
    </message>
    <message>
        <source>취소선</source>
        <translation>取り消し線</translation>
    </message>
    <message>
        <source>이 문서에서 찾기</source>
        <translation>この文書内を検索</translation>
    </message>
    <message>
        <source>웹에서 번역</source>
        <translation>Webで翻訳</translation>
    </message>
    <message>
        <source>가리기 표시</source>
        <translation>墨消しマーク</translation>
    </message>
    <message>
        <source>이 글자를 문서 전체에서 바꾸기</source>
        <translation>この文字を文書全体で置換</translation>
    </message>
    <message>
        <source>AI에게 묻기 (설명·번역·요약)</source>
        <translation>AIに聞く（説明・翻訳・要約）</translation>
    </message>
    <message>
        <source>쉽게 설명해 줘</source>
        <translation>わかりやすく説明して</translation>
    </message>
    <message>
        <source>한국어로 번역</source>
        <translation>韓国語に翻訳</translation>
    </message>
    <message>
        <source>영어로 번역</source>
        <translation>英語に翻訳</translation>
    </message>
    <message>
        <source>짧게 요약</source>
        <translation>短く要約</translation>
    </message>
</context>
<context>
    <name>PageContextMenu</name>
    <message>
        <source>복사</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>蛍光ペン</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>下線</translation>
    </message>
    <message>
        <source>이미지 붙여넣기</source>
        <translation>画像を貼り付け</translation>
    </message>
    <message>
        <source>주석 삭제</source>
        <translation>コメントを削除</translation>
    </message>
    <message>
        <source>이 쪽 텍스트 모두 선택</source>
        <translation>このページのテキストをすべて選択</translation>
    </message>
    <message>
        <source>메모 추가</source>
        <translation>メモを追加</translation>
    </message>
    <message>
        <source>쪽 회전</source>
        <translation>ページを回転</translation>
    </message>
    <message>
        <source>인쇄…</source>
        <translation>印刷…</translation>
    </message>
    <message>
        <source>이 쪽에 책갈피 추가</source>
        <translation>このページにしおりを追加</translation>
    </message>
    <message>
        <source>책갈피 추가</source>
        <translation>しおりを追加</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>%1ページ</translation>
    </message>
    <message>
        <source>추가</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>가리기 표시</source>
        <translation>墨消しマーク</translation>
    </message>
    <message>
        <source>영역 캡처</source>
        <translation>範囲をキャプチャ</translation>
    </message>
    <message>
        <source>이 쪽을 이미지로 복사</source>
        <translation>このページを画像としてコピー</translation>
    </message>
    <message>
        <source>현재 쪽을 이미지로 복사했습니다</source>
        <translation>現在のページを画像としてコピーしました。</translation>
    </message>
    <message>
        <source>문서 전체에서 바꾸기…</source>
        <translation>文書全体で置換…</translation>
    </message>
    <message>
        <source>텍스트 편집</source>
        <translation>テキストを編集</translation>
    </message>
    <message>
        <source>영역 글자 인식</source>
        <translation>領域の文字認識</translation>
    </message>
    <message>
        <source>이미지 글자 고치기</source>
        <translation>画像内の文字を修正</translation>
    </message>
    <message>
        <source>고칠 글자를 드래그해서 감싸 주세요</source>
        <translation>修正する文字をドラッグして囲んでください</translation>
    </message>
    <message>
        <source>여기서부터 읽기</source>
        <translation>ここから読み上げ</translation>
    </message>
    <message>
        <source>AI로 설명</source>
        <translation>AIで説明</translation>
    </message>
    <message>
        <source>AI로 번역 (한국어)</source>
        <translation>AIで翻訳（韓国語）</translation>
    </message>
</context>
<context>
    <name>InlineTextEditor</name>
    <message>
        <source>쓰지 못한 글을 클립보드에 복사했습니다</source>
        <translation>書き込めなかったテキストをクリップボードにコピーしました</translation>
    </message>
    <message>
        <source>쓰지 못한 글을 클립보드에 복사했습니다: %1</source>
        <translation>書き込めなかったテキストをクリップボードにコピーしました: %1</translation>
    </message>
    <message>
        <source>메모를 입력하세요</source>
        <translation>メモを入力してください</translation>
    </message>
    <message>
        <source>내용</source>
        <translation>内容</translation>
    </message>
    <message>
        <source>입력할 글</source>
        <translation>入力するテキスト</translation>
    </message>
    <message>
        <source>끌어서 옮기기</source>
        <translation>ドラッグして移動</translation>
    </message>
    <message>
        <source>크기 조절</source>
        <translation>サイズを変更</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Ctrl+Enter 적용 · Esc 취소</source>
        <translation>Ctrl+Enter で適用 · Esc でキャンセル</translation>
    </message>
    <message>
        <source>Enter 적용 · Esc 취소</source>
        <translation>Enter で適用 · Esc でキャンセル</translation>
    </message>
</context>
<context>
    <name>AnnotationBar</name>
    <message>
        <source>노랑</source>
        <translation>黄色</translation>
    </message>
    <message>
        <source>연두</source>
        <translation>黄緑</translation>
    </message>
    <message>
        <source>하늘색</source>
        <translation>水色</translation>
    </message>
    <message>
        <source>분홍</source>
        <translation>ピンク</translation>
    </message>
    <message>
        <source>검정</source>
        <translation>黒</translation>
    </message>
    <message>
        <source>파랑</source>
        <translation>青</translation>
    </message>
    <message>
        <source>빨강</source>
        <translation>赤</translation>
    </message>
    <message>
        <source>초록</source>
        <translation>緑</translation>
    </message>
    <message>
        <source>주황</source>
        <translation>オレンジ</translation>
    </message>
    <message>
        <source>왼쪽으로 15° (Shift+[ · [는 1°)</source>
        <translation>左へ 15° (Shift+[ · [ で 1°)</translation>
    </message>
    <message>
        <source>오른쪽으로 15° (Shift+] · ]는 1°)</source>
        <translation>右へ 15° (Shift+] · ] で 1°)</translation>
    </message>
    <message>
        <source>내용 편집</source>
        <translation>内容を編集</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>削除</translation>
    </message>
</context>
<context>
    <name>OutlinePanel</name>
    <message>
        <source>모두 펼치기</source>
        <translation>すべて展開</translation>
    </message>
    <message>
        <source>모두 접기</source>
        <translation>すべて折りたたむ</translation>
    </message>
    <message>
        <source>목차 목록</source>
        <translation>しおり一覧</translation>
    </message>
    <message>
        <source>접기</source>
        <translation>折りたたむ</translation>
    </message>
    <message>
        <source>펼치기</source>
        <translation>展開</translation>
    </message>
    <message>
        <source>이 문서에는 목차가 없습니다</source>
        <translation>この文書にはしおりがありません</translation>
    </message>
    <message>
        <source>책갈피</source>
        <translation>しおり</translation>
    </message>
    <message>
        <source>현재 위치로 책갈피 추가 (보이는 위치와 배율)</source>
        <translation>現在の位置にしおりを追加 (表示位置と倍率)</translation>
    </message>
    <message>
        <source>책갈피 추가</source>
        <translation>しおりを追加</translation>
    </message>
    <message>
        <source>%1쪽에 책갈피를 만듭니다</source>
        <translation>%1ページにしおりを作成します</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>%1ページ</translation>
    </message>
    <message>
        <source>추가</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>책갈피 이름 바꾸기</source>
        <translation>しおりの名前を変更</translation>
    </message>
    <message>
        <source>이름 바꾸기</source>
        <translation>名前を変更</translation>
    </message>
    <message>
        <source>굵게</source>
        <translation>太字</translation>
    </message>
    <message>
        <source>기울임</source>
        <translation>斜体</translation>
    </message>
    <message>
        <source>색</source>
        <translation>色</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>책갈피 목록이 바뀌었습니다. 다시 시도하세요.</source>
        <translation>しおりの一覧が変わりました。もう一度お試しください。</translation>
    </message>
</context>
<context>
    <name>SidePanel</name>
    <message>
        <source>페이지</source>
        <translation>ページ</translation>
    </message>
    <message>
        <source>목차</source>
        <translation>目次</translation>
    </message>
    <message>
        <source>즐겨찾기</source>
        <translation>お気に入り</translation>
    </message>
    <message>
        <source>찾기</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>주석</source>
        <translation>注釈</translation>
    </message>
    <message>
        <source>첨부</source>
        <translation>添付</translation>
    </message>
    <message>
        <source>서명</source>
        <translation>署名</translation>
    </message>
    <message>
        <source>비교</source>
        <translation>比較</translation>
    </message>
    <message>
        <source>레이어</source>
        <translation>レイヤー</translation>
    </message>
    <message>
        <source>패널 닫기</source>
        <translation>パネルを閉じる</translation>
    </message>
</context>
<context>
    <name>ThumbnailPanel</name>
    <message>
        <source>%1쪽을 즐겨찾기에서 뺐습니다</source>
        <translation>%1ページをお気に入りから外しました</translation>
    </message>
    <message>
        <source>%1쪽을 즐겨찾기에 추가했습니다</source>
        <translation>%1ページをお気に入りに追加しました</translation>
    </message>
    <message>
        <source>페이지 목록</source>
        <translation>ページ一覧</translation>
    </message>
    <message>
        <source>오른쪽으로 회전</source>
        <translation>右に回転</translation>
    </message>
    <message>
        <source>왼쪽으로 회전</source>
        <translation>左に回転</translation>
    </message>
    <message>
        <source>즐겨찾기에서 빼기</source>
        <translation>お気に入りから外す</translation>
    </message>
    <message>
        <source>이 쪽 즐겨찾기에 추가</source>
        <translation>このページをお気に入りに追加</translation>
    </message>
    <message>
        <source>뒤에 빈 페이지 삽입</source>
        <translation>後ろに空白ページを挿入</translation>
    </message>
    <message>
        <source>이 페이지 추출…</source>
        <translation>このページを抽出…</translation>
    </message>
    <message>
        <source>좌우 반으로 나누기</source>
        <translation>左右に分割</translation>
    </message>
    <message>
        <source>페이지 삭제</source>
        <translation>ページを削除</translation>
    </message>
    <message numerus="yes">
        <source>선택한 %n개 페이지 추출…</source>
        <translation>
            <numerusform>選択した%nページを抽出…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>선택한 %n개 페이지 삭제</source>
        <translation>
            <numerusform>選択した%nページを削除</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FavoritesPanel</name>
    <message>
        <source>이 문서</source>
        <translation>この文書</translation>
    </message>
    <message>
        <source>다른 문서</source>
        <translation>他の文書</translation>
    </message>
    <message>
        <source>이 쪽 즐겨찾기 해제</source>
        <translation>このページのお気に入りを解除</translation>
    </message>
    <message>
        <source>이 쪽을 즐겨찾기에 추가</source>
        <translation>このページをお気に入りに追加</translation>
    </message>
    <message>
        <source>즐겨찾기가 없습니다.
자주 보는 쪽에서 Ctrl+D를 누르면 여기에 모아 두고, 나중에 바로 그 쪽을 열 수 있습니다.</source>
        <translation>お気に入りはまだありません。
よく読むページで Ctrl+D を押すとここに集めておき、後でそのページをすぐに開けます。</translation>
    </message>
    <message>
        <source>즐겨찾기 목록</source>
        <translation>お気に入り一覧</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>%1ページ</translation>
    </message>
    <message>
        <source>이름 바꾸기</source>
        <translation>名前を変更</translation>
    </message>
    <message>
        <source>즐겨찾기 이름</source>
        <translation>お気に入りの名前</translation>
    </message>
    <message>
        <source>목록에 보일 이름을 정하세요.</source>
        <translation>一覧に表示する名前を決めてください。</translation>
    </message>
    <message>
        <source>바꾸기</source>
        <translation>変更</translation>
    </message>
    <message>
        <source>즐겨찾기에서 빼기</source>
        <translation>お気に入りから外す</translation>
    </message>
</context>
<context>
    <name>StartPage</name>
    <message>
        <source>열기</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>고정 해제</source>
        <translation>固定を解除</translation>
    </message>
    <message>
        <source>맨 앞에 고정</source>
        <translation>先頭に固定</translation>
    </message>
    <message>
        <source>폴더에서 보기</source>
        <translation>フォルダーで表示</translation>
    </message>
    <message>
        <source>목록에서 제거</source>
        <translation>リストから削除</translation>
    </message>
    <message>
        <source>안녕하세요, %1님</source>
        <translation>こんにちは、%1 さん</translation>
    </message>
    <message>
        <source>오늘은 어떤 문서를 다룰까요?</source>
        <translation>今日はどの文書を扱いますか？</translation>
    </message>
    <message>
        <source>팁: &lt;b&gt;Ctrl+K&lt;/b&gt;를 누르고 하고 싶은 일을 쓰세요. &quot;회전&quot;, &quot;다크&quot;, &quot;ㅎㅈ&quot;처럼 초성만 써도 찾습니다.</source>
        <translation>ヒント: &lt;b&gt;Ctrl+K&lt;/b&gt; を押して、したいことを入力してください。例: &quot;回転&quot;、&quot;ダーク&quot;、&quot;印刷&quot;。</translation>
    </message>
    <message>
        <source>해 보기</source>
        <translation>試してみる</translation>
    </message>
    <message>
        <source>다시 보지 않기</source>
        <translation>今後表示しない</translation>
    </message>
    <message>
        <source>PDF 파일을 두 번 클릭하면 Kestrel로 열리게 할까요?</source>
        <translation>PDF ファイルをダブルクリックしたときに Kestrel で開きますか？</translation>
    </message>
    <message>
        <source>기본 프로그램으로 설정</source>
        <translation>既定のアプリにする</translation>
    </message>
    <message>
        <source>다시 묻지 않기 (설정에서 언제든 바꿀 수 있습니다)</source>
        <translation>今後確認しない (設定でいつでも変更できます)</translation>
    </message>
    <message>
        <source>PDF를 여기로 끌어다 놓거나 클릭해서 여세요</source>
        <translation>PDF をここにドラッグするか、クリックして開きます</translation>
    </message>
    <message>
        <source>PDF · 1GB가 넘는 파일도 바로 열립니다</source>
        <translation>PDF · 1GB を超えるファイルもすぐに開けます</translation>
    </message>
    <message>
        <source>파일 열기</source>
        <translation>ファイルを開く</translation>
    </message>
    <message>
        <source>새 문서</source>
        <translation>新しい文書</translation>
    </message>
    <message>
        <source>빠른 작업</source>
        <translation>クイック操作</translation>
    </message>
    <message>
        <source>페이지 정리</source>
        <translation>ページの整理</translation>
    </message>
    <message>
        <source>순서 바꾸기, 회전, 삭제</source>
        <translation>並べ替え、回転、削除</translation>
    </message>
    <message>
        <source>Office·한글 → PDF</source>
        <translation>Office・ハングル (HWP) → PDF</translation>
    </message>
    <message>
        <source>Word, Excel, HWP 변환</source>
        <translation>Word、Excel、HWP を変換</translation>
    </message>
    <message>
        <source>즐겨찾기</source>
        <translation>お気に入り</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>%1 ページ</translation>
    </message>
    <message>
        <source>최근 파일</source>
        <translation>最近のファイル</translation>
    </message>
    <message>
        <source>목록 지우기</source>
        <translation>リストを消去</translation>
    </message>
    <message>
        <source>최근에 연 파일이 여기에 표시됩니다</source>
        <translation>最近開いたファイルがここに表示されます</translation>
    </message>
    <message>
        <source>Kestrel %1 · 무료 · 광고와 추적 없음</source>
        <translation>Kestrel %1 · 無料 · 広告・追跡なし</translation>
    </message>
    <message>
        <source>만든 사람</source>
        <translation>制作</translation>
    </message>
    <message>
        <source>Kestrel 팀</source>
        <translation>Kestrel チーム</translation>
    </message>
    <message numerus="yes">
        <source>%n개 페이지</source>
        <translation>
            <numerusform>%n ページ</numerusform>
        </translation>
    </message>
    <message>
        <source>PDF 편집</source>
        <translation>PDF を編集</translation>
    </message>
    <message>
        <source>글자를 클릭해 바로 고치기</source>
        <translation>文字をクリックして直接修正</translation>
    </message>
    <message>
        <source>서명하기</source>
        <translation>署名する</translation>
    </message>
    <message>
        <source>서명과 도장을 끌어다 넣기</source>
        <translation>署名と印鑑をドラッグして入れる</translation>
    </message>
    <message>
        <source>용량 줄이기</source>
        <translation>ファイルサイズを減らす</translation>
    </message>
    <message>
        <source>이미지를 다시 압축해 가볍게</source>
        <translation>画像を再圧縮して軽く</translation>
    </message>
    <message>
        <source>암호 설정</source>
        <translation>パスワード設定</translation>
    </message>
    <message>
        <source>AES-256으로 안전하게</source>
        <translation>AES-256 で安全に</translation>
    </message>
    <message>
        <source>파일 합치기</source>
        <translation>ファイルを結合</translation>
    </message>
    <message>
        <source>여러 PDF와 이미지를 하나로</source>
        <translation>複数の PDF と画像を 1 つに</translation>
    </message>
    <message>
        <source>이미지 → PDF</source>
        <translation>画像 → PDF</translation>
    </message>
    <message>
        <source>사진·스캔을 A4 PDF로</source>
        <translation>写真・スキャンを A4 PDF に</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>설정</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>테마</source>
        <translation>テーマ</translation>
    </message>
    <message>
        <source>시스템</source>
        <translation>システム</translation>
    </message>
    <message>
        <source>라이트</source>
        <translation>ライト</translation>
    </message>
    <message>
        <source>다크</source>
        <translation>ダーク</translation>
    </message>
    <message>
        <source>언어 · Language</source>
        <translation>言語 · Language</translation>
    </message>
    <message>
        <source>시스템 언어 따르기</source>
        <translation>システムの言語に従う</translation>
    </message>
    <message>
        <source>문서를 열 때 확대</source>
        <translation>文書を開くときの倍率</translation>
    </message>
    <message>
        <source>직접 지정 (100%)</source>
        <translation>指定 (100%)</translation>
    </message>
    <message>
        <source>너비에 맞추기</source>
        <translation>幅に合わせる</translation>
    </message>
    <message>
        <source>페이지에 맞추기</source>
        <translation>ページに合わせる</translation>
    </message>
    <message>
        <source>기본 PDF 프로그램</source>
        <translation>既定の PDF アプリ</translation>
    </message>
    <message>
        <source>PDF 파일을 두 번 클릭하면 Kestrel로 열립니다.</source>
        <translation>PDF ファイルをダブルクリックすると Kestrel で開きます。</translation>
    </message>
    <message>
        <source>지금은 PDF 파일이 다른 프로그램으로 열립니다.</source>
        <translation>現在、PDF ファイルは別のアプリで開きます。</translation>
    </message>
    <message>
        <source>기본 프로그램으로 설정</source>
        <translation>既定に設定</translation>
    </message>
    <message>
        <source>동작</source>
        <translation>動作</translation>
    </message>
    <message>
        <source>다시 실행하면 지난번에 열었던 문서 열기</source>
        <translation>再起動時に前回開いていた文書を開く</translation>
    </message>
    <message>
        <source>문서 여백을 어둡게 표시하는 야간 모드로 시작</source>
        <translation>文書の余白を暗く表示する夜間モードで起動</translation>
    </message>
    <message>
        <source>파일 관리자에서 PDF 첫 쪽을 미리보기 그림(썸네일)으로 표시</source>
        <translation>ファイルマネージャーで PDF の最初のページをサムネイルとして表示</translation>
    </message>
    <message>
        <source>이 컴퓨터의 모든 사용자에게 켜져 있습니다.</source>
        <translation>このコンピューターのすべてのユーザーに対してオンです。</translation>
    </message>
    <message>
        <source>업데이트</source>
        <translation>アップデート</translation>
    </message>
    <message>
        <source>새 버전이 나오면 알려 주기</source>
        <translation>新しいバージョンが出たら知らせる</translation>
    </message>
    <message>
        <source>확인 주기</source>
        <translation>確認の間隔</translation>
    </message>
    <message>
        <source>프로그램을 켤 때마다</source>
        <translation>アプリを起動するたび</translation>
    </message>
    <message>
        <source>하루에 한 번</source>
        <translation>1 日に 1 回</translation>
    </message>
    <message>
        <source>일주일에 한 번</source>
        <translation>1 週間に 1 回</translation>
    </message>
    <message>
        <source>확인할 때 %1에 지금 쓰는 버전 번호만 보냅니다. 새 버전은 저절로 설치되지 않고, 알림에서 &apos;받기&apos;를 눌러야 내려받는 곳이 열립니다.</source>
        <translation>確認するときは %1 に使用中のバージョン番号だけを送ります。新しいバージョンが自動でインストールされることはなく、通知で「入手」を押したときだけダウンロードページが開きます。</translation>
    </message>
    <message>
        <source>%1에 접속하지 않습니다. 새 버전은 아래 &apos;지금 확인&apos;으로 언제든 직접 확인할 수 있습니다.</source>
        <translation>%1 には接続しません。新しいバージョンは下の「今すぐ確認」でいつでも確認できます。</translation>
    </message>
    <message>
        <source>확인 중…</source>
        <translation>確認中…</translation>
    </message>
    <message>
        <source>지금 확인</source>
        <translation>今すぐ確認</translation>
    </message>
    <message>
        <source>지금 버전 v%1 · 마지막 확인 %2</source>
        <translation>現在のバージョン v%1 · 最終確認 %2</translation>
    </message>
    <message>
        <source>지금 버전 v%1</source>
        <translation>現在のバージョン v%1</translation>
    </message>
    <message>
        <source>새 버전 v%1이 나왔습니다</source>
        <translation>新しいバージョン v%1 が出ました</translation>
    </message>
    <message>
        <source>최신 버전을 쓰고 있습니다 (v%1)</source>
        <translation>最新バージョンを使用しています (v%1)</translation>
    </message>
    <message>
        <source>받기</source>
        <translation>入手</translation>
    </message>
    <message>
        <source>v%1은 알리지 않도록 건너뛰었습니다.</source>
        <translation>v%1 は通知しないようにスキップしました。</translation>
    </message>
    <message>
        <source>다시 알리기</source>
        <translation>再び通知する</translation>
    </message>
    <message>
        <source>서명 이름</source>
        <translation>署名の名前</translation>
    </message>
    <message>
        <source>Kestrel 정보</source>
        <translation>Kestrel について</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>편집</source>
        <translation>編集</translation>
    </message>
    <message>
        <source>영역 지우기로 지운 자리</source>
        <translation>範囲消去で消した場所</translation>
    </message>
    <message>
        <source>자동 (배경에 맞춰 고름)</source>
        <translation>自動 (背景に合わせて選択)</translation>
    </message>
    <message>
        <source>배경색으로 채우기</source>
        <translation>背景色で塗りつぶす</translation>
    </message>
    <message>
        <source>옆 배경을 복사해 채우기</source>
        <translation>隣の背景をコピーして塗りつぶす</translation>
    </message>
    <message>
        <source>자동: 둘레가 한 가지 색이면 그 색으로 채우고, 무늬·선·스캔 잡티가 있으면 글자가 없는 옆 부분을 복사해 이어 붙입니다.</source>
        <translation>自動: 周囲が単色ならその色で塗りつぶし、模様・線・スキャンのノイズがあれば文字のない隣の部分をコピーしてつなぎます。</translation>
    </message>
    <message>
        <source>도장·서명 사진을 넣을 때 흰 바탕을 투명하게</source>
        <translation>印鑑・署名の写真を入れるとき白い背景を透明にする</translation>
    </message>
    <message>
        <source>자동 저장 · 복구</source>
        <translation>自動保存・復元</translation>
    </message>
    <message>
        <source>편집 중인 문서를 자동으로 백업 (프로그램이 갑자기 꺼져도 복구)</source>
        <translation>編集中の文書を自動でバックアップ (プログラムが突然終了しても復元)</translation>
    </message>
    <message>
        <source>백업 간격</source>
        <translation>バックアップの間隔</translation>
    </message>
    <message numerus="yes">
        <source>%n분마다</source>
        <translation>
            <numerusform>%n 分ごと</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>편집을 %n번 할 때마다도 백업합니다. 원본 파일은 저장할 때만 바뀝니다.</source>
        <translation>
            <numerusform>%n 回編集するごとにもバックアップします。元のファイルは保存したときだけ変わります。</numerusform>
        </translation>
    </message>
    <message>
        <source>소리 내어 읽기</source>
        <translation>読み上げ</translation>
    </message>
    <message>
        <source>AI 음성 (자연스러움)</source>
        <translation>AI 音声 (自然)</translation>
    </message>
    <message>
        <source>시스템 기본 음성</source>
        <translation>システム標準の音声</translation>
    </message>
    <message>
        <source>목소리</source>
        <translation>声</translation>
    </message>
    <message>
        <source>이 목소리 들어 보기</source>
        <translation>この声を聞いてみる</translation>
    </message>
    <message>
        <source>AI 음성이 설치되어 있습니다 (%1MB)</source>
        <translation>AI 音声はインストール済みです (%1 MB)</translation>
    </message>
    <message>
        <source>AI 음성은 필요할 때 한 번만 받습니다 (약 %1MB)</source>
        <translation>AI 音声は必要なときに一度だけダウンロードします (約 %1 MB)</translation>
    </message>
    <message>
        <source>지우기</source>
        <translation>削除</translation>
    </message>
</context>
<context>
    <name>AboutDialog</name>
    <message>
        <source>빠르고 가벼운 무료 PDF 편집기</source>
        <translation>高速で軽量な無料 PDF エディター</translation>
    </message>
    <message>
        <source>광고, 로그인, 추적이 없는 무료 프로그램입니다.&lt;br&gt;&lt;br&gt;&lt;b&gt;사용한 외부 구성 요소&lt;/b&gt;&lt;br&gt;%1&lt;br&gt;&lt;br&gt;Kestrel의 저작권은 만든 사람에게 있으며, 누구나 무료로 쓰고 그대로 나눠 줄 수 있습니다. 외부 구성 요소는 각자의 라이선스를 따르며, 그 전문은 프로그램과 함께 제공되는 LICENSE 파일에 있습니다.</source>
        <translation>広告、ログイン、トラッキングのない無料のプログラムです。&lt;br&gt;&lt;br&gt;&lt;b&gt;使用している外部コンポーネント&lt;/b&gt;&lt;br&gt;%1&lt;br&gt;&lt;br&gt;Kestrel の著作権は作成者にあり、誰でも無料で使用し、そのまま配布できます。外部コンポーネントはそれぞれのライセンスに従い、その全文はプログラムに付属する LICENSE ファイルにあります。</translation>
    </message>
    <message>
        <source>새 버전 확인 중…</source>
        <translation>新しいバージョンを確認中…</translation>
    </message>
    <message>
        <source>현재 버전 v%1</source>
        <translation>現在のバージョン v%1</translation>
    </message>
    <message>
        <source>새 버전 v%1이 나왔습니다</source>
        <translation>新しいバージョン v%1 が出ました</translation>
    </message>
    <message>
        <source>최신 버전을 쓰고 있습니다 (v%1)</source>
        <translation>最新バージョンを使用しています (v%1)</translation>
    </message>
    <message>
        <source>업데이트 확인</source>
        <translation>アップデートを確認</translation>
    </message>
    <message>
        <source>받기</source>
        <translation>入手</translation>
    </message>
    <message>
        <source>만든 사람</source>
        <translation>作成者</translation>
    </message>
    <message>
        <source>블로그 열기</source>
        <translation>ブログを開く</translation>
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
        <translation>ファイル</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>새 빈 문서</source>
        <translation>新しい空の文書</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>다른 이름으로 저장</source>
        <translation>名前を付けて保存</translation>
    </message>
    <message>
        <source>인쇄</source>
        <translation>印刷</translation>
    </message>
    <message>
        <source>탭 닫기</source>
        <translation>タブを閉じる</translation>
    </message>
    <message>
        <source>다음 탭</source>
        <translation>次のタブ</translation>
    </message>
    <message>
        <source>보기</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>명령 팔레트</source>
        <translation>コマンドパレット</translation>
    </message>
    <message>
        <source>찾기</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>쪽으로 이동</source>
        <translation>ページへ移動</translation>
    </message>
    <message>
        <source>뒤로 · 앞으로 (이동 기록)</source>
        <translation>戻る · 進む (移動履歴)</translation>
    </message>
    <message>
        <source>확대/축소</source>
        <translation>拡大/縮小</translation>
    </message>
    <message>
        <source>너비 · 쪽 맞춤 · 100%</source>
        <translation>幅 · ページに合わせる · 100%</translation>
    </message>
    <message>
        <source>발표 모드</source>
        <translation>プレゼンテーション</translation>
    </message>
    <message>
        <source>전체 화면</source>
        <translation>全画面</translation>
    </message>
    <message>
        <source>사이드 패널</source>
        <translation>サイドパネル</translation>
    </message>
    <message>
        <source>즐겨찾기 추가·해제</source>
        <translation>お気に入りの追加・解除</translation>
    </message>
    <message>
        <source>야간 모드</source>
        <translation>夜間モード</translation>
    </message>
    <message>
        <source>자동 스크롤</source>
        <translation>自動スクロール</translation>
    </message>
    <message>
        <source>도구</source>
        <translation>ツール</translation>
    </message>
    <message>
        <source>선택</source>
        <translation>選択</translation>
    </message>
    <message>
        <source>이동(손)</source>
        <translation>移動 (手のひら)</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>蛍光ペン</translation>
    </message>
    <message>
        <source>펜</source>
        <translation>ペン</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>メモ</translation>
    </message>
    <message>
        <source>사각형</source>
        <translation>四角形</translation>
    </message>
    <message>
        <source>선택 해제 · 도구 끄기</source>
        <translation>選択解除 · ツールをオフ</translation>
    </message>
    <message>
        <source>선택한 주석 삭제</source>
        <translation>選択した注釈を削除</translation>
    </message>
    <message>
        <source>편집</source>
        <translation>編集</translation>
    </message>
    <message>
        <source>실행 취소</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>다시 실행</source>
        <translation>やり直し</translation>
    </message>
    <message>
        <source>복사</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>쪽 전체 선택</source>
        <translation>ページ全体を選択</translation>
    </message>
    <message>
        <source>쪽 회전</source>
        <translation>ページを回転</translation>
    </message>
    <message>
        <source>선택한 서명·도장 1° 돌리기 (Shift: 15°)</source>
        <translation>選択した署名・印鑑を 1° 回転 (Shift: 15°)</translation>
    </message>
    <message>
        <source>단축키</source>
        <translation>キーボードショートカット</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>閉じる</translation>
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
        <translation>Ctrl + ホイール</translation>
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
        <translation>終了</translation>
    </message>
    <message>
        <source>문서 처음 · 끝</source>
        <translation>文書の先頭・末尾</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>텍스트 편집</source>
        <translation>テキストを編集</translation>
    </message>
    <message>
        <source>Ctrl+Enter</source>
        <translation>Ctrl+Enter</translation>
    </message>
    <message>
        <source>문단 편집 적용</source>
        <translation>段落の編集を適用</translation>
    </message>
    <message>
        <source>Ctrl+H</source>
        <translation>Ctrl+H</translation>
    </message>
    <message>
        <source>찾아 바꾸기</source>
        <translation>検索と置換</translation>
    </message>
</context>
<context>
    <name>AnnotationPanel</name>
    <message>
        <source>%1개 중 %2개 표시</source>
        <translation>%1件中%2件を表示</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>%1ページ</translation>
    </message>
    <message>
        <source>가리기 표시</source>
        <translation>墨消しマーク</translation>
    </message>
    <message>
        <source>거부</source>
        <translation>却下</translation>
    </message>
    <message>
        <source>꺾은선</source>
        <translation>折れ線</translation>
    </message>
    <message>
        <source>다각형</source>
        <translation>多角形</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>メモ</translation>
    </message>
    <message>
        <source>모든 상태</source>
        <translation>すべての状態</translation>
    </message>
    <message>
        <source>모든 작성자</source>
        <translation>すべての作成者</translation>
    </message>
    <message>
        <source>모든 종류</source>
        <translation>すべての種類</translation>
    </message>
    <message>
        <source>물결 밑줄</source>
        <translation>波線</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>下線</translation>
    </message>
    <message>
        <source>사각형</source>
        <translation>四角形</translation>
    </message>
    <message>
        <source>삽입 표시</source>
        <translation>挿入記号</translation>
    </message>
    <message>
        <source>상태 없음</source>
        <translation>状態なし</translation>
    </message>
    <message>
        <source>상태</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>선</source>
        <translation>線</translation>
    </message>
    <message>
        <source>수락</source>
        <translation>承認</translation>
    </message>
    <message>
        <source>스탬프</source>
        <translation>スタンプ</translation>
    </message>
    <message>
        <source>아직 주석이 없습니다.
&apos;주석&apos; 탭에서 형광펜, 메모, 펜을 써 보세요.</source>
        <translation>注釈はまだありません。
「注釈」タブでハイライト、メモ、ペンを使ってみましょう。</translation>
    </message>
    <message>
        <source>완료</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>원</source>
        <translation>円</translation>
    </message>
    <message>
        <source>작성자</source>
        <translation>作成者</translation>
    </message>
    <message>
        <source>조건에 맞는 주석이 없습니다.</source>
        <translation>条件に一致する注釈はありません。</translation>
    </message>
    <message>
        <source>종류</source>
        <translation>種類</translation>
    </message>
    <message>
        <source>주석 목록</source>
        <translation>注釈の一覧</translation>
    </message>
    <message>
        <source>주석</source>
        <translation>注釈</translation>
    </message>
    <message>
        <source>첨부 파일</source>
        <translation>添付ファイル</translation>
    </message>
    <message>
        <source>취소됨</source>
        <translation>キャンセル済み</translation>
    </message>
    <message>
        <source>취소선</source>
        <translation>取り消し線</translation>
    </message>
    <message>
        <source>텍스트 상자</source>
        <translation>テキストボックス</translation>
    </message>
    <message>
        <source>펜</source>
        <translation>ペン</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>ハイライト</translation>
    </message>
</context>
<context>
    <name>CommentCard</name>
    <message>
        <source>답글 달기</source>
        <translation>返信する</translation>
    </message>
    <message>
        <source>답글</source>
        <translation>返信</translation>
    </message>
    <message>
        <source>답글을 입력하고 Enter</source>
        <translation>返信を入力して Enter</translation>
    </message>
    <message>
        <source>보내기</source>
        <translation>送信</translation>
    </message>
    <message>
        <source>상태 설정</source>
        <translation>状態を設定</translation>
    </message>
    <message numerus="yes">
        <source>답글 %n개 · 답글 달기</source>
        <translation>
            <numerusform>返信 %n件 · 返信する</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReplyRow</name>
    <message>
        <source>(이름 없음)</source>
        <translation>(名前なし)</translation>
    </message>
    <message>
        <source>답글 고치기</source>
        <translation>返信を編集</translation>
    </message>
    <message>
        <source>답글 삭제</source>
        <translation>返信を削除</translation>
    </message>
</context>
<context>
    <name>SearchPanel</name>
    <message>
        <source>찾는 중…</source>
        <translation>検索中…</translation>
    </message>
    <message>
        <source>결과 없음</source>
        <translation>結果なし</translation>
    </message>
    <message>
        <source>%1 / %2개 이상</source>
        <translation>%1 / %2 件以上</translation>
    </message>
    <message>
        <source>%1 / %2개</source>
        <translation>%1 / %2 件</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>%1 ページ</translation>
    </message>
    <message>
        <source>열린 모든 문서에서 찾기</source>
        <translation>開いているすべての文書から検索</translation>
    </message>
    <message>
        <source>문서에서 찾기</source>
        <translation>文書内を検索</translation>
    </message>
    <message>
        <source>대/소문자 구분</source>
        <translation>大文字と小文字を区別</translation>
    </message>
    <message>
        <source>단어 단위로 찾기</source>
        <translation>単語単位で検索</translation>
    </message>
    <message>
        <source>정규식 (예: %1)</source>
        <translation>正規表現 (例: %1)</translation>
    </message>
    <message>
        <source>찾은 곳 모두 강조</source>
        <translation>一致箇所をすべて強調表示</translation>
    </message>
    <message>
        <source>이전</source>
        <translation>前へ</translation>
    </message>
    <message>
        <source>다음</source>
        <translation>次へ</translation>
    </message>
    <message>
        <source>검색 결과</source>
        <translation>検索結果</translation>
    </message>
    <message numerus="yes">
        <source>%1 / %2개 이상 · 문서 %n개</source>
        <translation>
            <numerusform>%1 / %2 件以上 · 文書 %n 件</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 / %2개 · 문서 %n개</source>
        <translation>
            <numerusform>%1 / %2 件 · 文書 %n 件</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ComparePanel</name>
    <message>
        <source>추가</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>변경</source>
        <translation>変更</translation>
    </message>
    <message>
        <source> · 원본 %1쪽</source>
        <translation> · 元の文書 %1 ページ</translation>
    </message>
    <message>
        <source>다른 파일과 비교…</source>
        <translation>別のファイルと比較…</translation>
    </message>
    <message>
        <source>지우기</source>
        <translation>クリア</translation>
    </message>
    <message>
        <source>비교하는 중…</source>
        <translation>比較中…</translation>
    </message>
    <message>
        <source>지금 문서와 다른 버전의 파일을 고르면 바뀐 문장을 찾아 표시합니다</source>
        <translation>この文書の別のバージョンのファイルを選ぶと、変更された文を見つけて表示します</translation>
    </message>
    <message numerus="yes">
        <source>차이 %n곳</source>
        <translation>
            <numerusform>相違 %n 件</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SignRow</name>
    <message>
        <source>오늘 날짜</source>
        <translation>今日の日付</translation>
    </message>
    <message>
        <source>이름</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>서명 그리기</source>
        <translation>署名を描く</translation>
    </message>
    <message>
        <source>서명 입력</source>
        <translation>署名を入力</translation>
    </message>
    <message>
        <source>이미지 서명</source>
        <translation>画像の署名</translation>
    </message>
    <message>
        <source>도장</source>
        <translation>印鑑</translation>
    </message>
    <message>
        <source>지우고 다시 찍기</source>
        <translation>消して押し直す</translation>
    </message>
    <message>
        <source>기존 도장과 (인) 글자를 드래그해 지운 뒤, 그 자리에 새 도장을 넣습니다</source>
        <translation>既存の印鑑と「(印)」の文字をドラッグして消し、その場所に新しい印鑑を入れます</translation>
    </message>
    <message>
        <source>인증서 서명</source>
        <translation>証明書署名</translation>
    </message>
    <message>
        <source>인증서로 위변조를 막는 디지털 서명</source>
        <translation>証明書による改ざん防止のデジタル署名</translation>
    </message>
    <message>
        <source>간인 · 모든 쪽</source>
        <translation>割印 · 全ページ</translation>
    </message>
    <message>
        <source>여러 쪽에 한 번에 도장을 찍습니다</source>
        <translation>複数ページに一度に押印します</translation>
    </message>
    <message>
        <source>저장된 서명·도장 넣기</source>
        <translation>保存した署名・印鑑を入れる</translation>
    </message>
    <message>
        <source>서명</source>
        <translation>署名</translation>
    </message>
    <message>
        <source>저장된 서명·도장 삭제</source>
        <translation>保存した署名・印鑑を削除</translation>
    </message>
    <message>
        <source>지울 도장과 (인) 글자를 드래그해서 감싸 주세요</source>
        <translation>消す印鑑と「(印)」の文字をドラッグして囲んでください</translation>
    </message>
    <message>
        <source>저장한 서명·도장 %1</source>
        <translation>保存した署名・印鑑 %1</translation>
    </message>
</context>
<context>
    <name>ProtectRow</name>
    <message>
        <source>제목, 작성자, 주제, 키워드를 지웠습니다. 저장하면 반영됩니다.</source>
        <translation>タイトル、作成者、サブタイトル、キーワードを消去しました。保存すると反映されます。</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>암호 해제</source>
        <translation>パスワードを解除</translation>
    </message>
    <message>
        <source>_암호해제</source>
        <translation>_パスワード解除</translation>
    </message>
    <message>
        <source>문서 정보 지우기</source>
        <translation>文書情報を消去</translation>
    </message>
    <message>
        <source>가릴 영역 표시</source>
        <translation>墨消しする範囲をマーク</translation>
    </message>
    <message>
        <source>선택한 글자 가리기</source>
        <translation>選択した文字を墨消し</translation>
    </message>
    <message>
        <source>가리기 적용</source>
        <translation>墨消しを適用</translation>
    </message>
    <message>
        <source>개인정보 자동 가리기</source>
        <translation>個人情報を自動墨消し</translation>
    </message>
    <message>
        <source>주민번호, 전화번호, 계좌번호 등을 찾아 가립니다</source>
        <translation>住民登録番号、電話番号、口座番号などを探して墨消しします</translation>
    </message>
    <message>
        <source>숨은 정보 제거</source>
        <translation>隠れた情報を削除</translation>
    </message>
    <message>
        <source>메타데이터, 스크립트, 편집 기록을 지운 사본을 저장합니다</source>
        <translation>メタデータ、スクリプト、編集履歴を削除したコピーを保存します</translation>
    </message>
    <message>
        <source>암호 설정</source>
        <translation>パスワード設定</translation>
    </message>
</context>
<context>
    <name>ConvertRow</name>
    <message>
        <source>Office·한글 → PDF</source>
        <translation>Office・ハングル (HWP) → PDF</translation>
    </message>
    <message>
        <source>Word, Excel, PowerPoint, HWP 파일을 PDF로 바꿔 엽니다</source>
        <translation>Word、Excel、PowerPoint、HWP ファイルを PDF に変換して開きます</translation>
    </message>
    <message>
        <source>문서 비교</source>
        <translation>文書の比較</translation>
    </message>
    <message>
        <source>PDF로 저장</source>
        <translation>PDF として保存</translation>
    </message>
    <message>
        <source>흑백으로 바꾸기</source>
        <translation>グレースケールに変換</translation>
    </message>
    <message>
        <source>소책자 만들기 (반 접어 인쇄)</source>
        <translation>小冊子を作成 (半分に折って印刷)</translation>
    </message>
    <message>
        <source>압축</source>
        <translation>圧縮</translation>
    </message>
    <message>
        <source>파일 합치기</source>
        <translation>ファイルを結合</translation>
    </message>
    <message>
        <source>이미지 → PDF</source>
        <translation>画像 → PDF</translation>
    </message>
    <message>
        <source>사진·스캔 이미지 여러 장을 PDF 하나로 만듭니다</source>
        <translation>複数の写真やスキャン画像を 1 つの PDF にまとめます</translation>
    </message>
    <message>
        <source>이미지 추출</source>
        <translation>画像を抽出</translation>
    </message>
    <message>
        <source>텍스트</source>
        <translation>テキスト</translation>
    </message>
    <message>
        <source>글자 인식 (OCR)</source>
        <translation>文字認識 (OCR)</translation>
    </message>
    <message>
        <source>스캔 문서를 검색·복사 가능한 PDF로 만듭니다</source>
        <translation>スキャン文書を検索・コピーできる PDF にします</translation>
    </message>
    <message>
        <source>OCR 언어 데이터가 설치되어 있지 않습니다.</source>
        <translation>OCR 言語データがインストールされていません。</translation>
    </message>
    <message>
        <source>Excel (표)</source>
        <translation>Excel (表)</translation>
    </message>
    <message>
        <source>문서의 표를 Excel 파일로 내보냅니다</source>
        <translation>文書の表を Excel ファイルにエクスポートします</translation>
    </message>
    <message>
        <source>PDF/A (보관용)</source>
        <translation>PDF/A (保存用)</translation>
    </message>
    <message>
        <source>오래 보관할 문서를 위한 PDF/A-2b 사본을 만듭니다. 글꼴과 색 정보를 파일 안에 넣고 스크립트·첨부 파일처럼 보관에 맞지 않는 내용을 뺍니다.</source>
        <translation>長期保存する文書のための PDF/A-2b のコピーを作成します。フォントと色の情報をファイルに埋め込み、スクリプトや添付ファイルなど保存に適さない内容を取り除きます。</translation>
    </message>
    <message>
        <source>인쇄용 PDF</source>
        <translation>印刷用 PDF</translation>
    </message>
    <message>
        <source>글자를 아웃라인(도형)으로 바꾼 사본을 만듭니다. 글꼴 없이도 어디서나 똑같이 보여 인쇄소에 맡길 때 좋습니다. 사본에서는 글자 검색·복사가 되지 않고, 파일이 커질 수 있습니다.</source>
        <translation>文字をアウトライン (図形) に変換したコピーを作成します。フォントがなくてもどこでも同じように表示されるため、印刷所に入稿するときに便利です。コピーでは文字の検索・コピーができず、ファイルが大きくなることがあります。</translation>
    </message>
</context>
<context>
    <name>MoreToolsRow</name>
    <message>
        <source>현재 쪽의 텍스트를 복사했습니다</source>
        <translation>現在のページのテキストをコピーしました</translation>
    </message>
    <message>
        <source>이 쪽에는 복사할 텍스트가 없습니다</source>
        <translation>このページにはコピーできるテキストがありません</translation>
    </message>
    <message>
        <source>비교</source>
        <translation>比較</translation>
    </message>
    <message>
        <source>QR 코드 넣기</source>
        <translation>QR コードを挿入</translation>
    </message>
    <message>
        <source>인쇄</source>
        <translation>印刷</translation>
    </message>
    <message>
        <source>쪽 텍스트 복사</source>
        <translation>ページのテキストをコピー</translation>
    </message>
    <message>
        <source>영역 캡처</source>
        <translation>範囲をキャプチャ</translation>
    </message>
    <message>
        <source>드래그한 영역을 이미지로 복사합니다 (클릭하면 쪽 전체)</source>
        <translation>ドラッグした範囲を画像としてコピーします (クリックするとページ全体)</translation>
    </message>
    <message>
        <source>웹 주소를 링크로 만들기</source>
        <translation>Web アドレスをリンクにする</translation>
    </message>
    <message>
        <source>모아찍기</source>
        <translation>割り付け</translation>
    </message>
    <message>
        <source>여러 쪽을 한 장에 모은 PDF를 만듭니다</source>
        <translation>複数ページを 1 枚にまとめた PDF を作成します</translation>
    </message>
    <message>
        <source>주석 목록 내보내기 (Excel/텍스트)</source>
        <translation>注釈一覧をエクスポート (Excel/テキスト)</translation>
    </message>
    <message>
        <source>목차 자동</source>
        <translation>目次を自動作成</translation>
    </message>
    <message>
        <source>한 장에 2쪽</source>
        <translation>1 枚に 2 ページ</translation>
    </message>
    <message>
        <source>한 장에 4쪽</source>
        <translation>1 枚に 4 ページ</translation>
    </message>
    <message>
        <source>한 장에 6쪽</source>
        <translation>1 枚に 6 ページ</translation>
    </message>
    <message>
        <source>한 장에 9쪽</source>
        <translation>1 枚に 9 ページ</translation>
    </message>
    <message>
        <source>워터마크</source>
        <translation>透かし</translation>
    </message>
    <message>
        <source>페이지 번호</source>
        <translation>ページ番号</translation>
    </message>
    <message>
        <source>머리글/바닥글</source>
        <translation>ヘッダー/フッター</translation>
    </message>
    <message>
        <source>베이츠</source>
        <translation>ベイツ</translation>
    </message>
    <message>
        <source>측정</source>
        <translation>測定</translation>
    </message>
    <message>
        <source>문서 속성</source>
        <translation>文書のプロパティ</translation>
    </message>
    <message>
        <source>합치기</source>
        <translation>結合</translation>
    </message>
    <message>
        <source>이미지 추출</source>
        <translation>画像を抽出</translation>
    </message>
    <message>
        <source>일괄 처리</source>
        <translation>一括処理</translation>
    </message>
    <message>
        <source>스캔 보정</source>
        <translation>スキャン補正</translation>
    </message>
    <message>
        <source>영역 글자 인식</source>
        <translation>領域の文字認識</translation>
    </message>
    <message>
        <source>이미지 속 글자를 드래그해 텍스트로 꺼냅니다 (클릭하면 쪽 전체)</source>
        <translation>画像内の文字をドラッグしてテキストとして取り出します（クリックでページ全体）</translation>
    </message>
    <message>
        <source>PDF 검사·복구</source>
        <translation>PDF の検査・修復</translation>
    </message>
    <message>
        <source>문서 전체를 읽어 손상된 부분을 찾고, 정리한 사본으로 저장합니다</source>
        <translation>文書全体を読み込んで破損した部分を見つけ、整理したコピーとして保存します</translation>
    </message>
</context>
<context>
    <name>CommentRow</name>
    <message>
        <source>선택</source>
        <translation>選択</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>蛍光ペン</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>下線</translation>
    </message>
    <message>
        <source>취소선</source>
        <translation>取り消し線</translation>
    </message>
    <message>
        <source>물결 밑줄</source>
        <translation>波線</translation>
    </message>
    <message>
        <source>펜</source>
        <translation>ペン</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>メモ</translation>
    </message>
    <message>
        <source>텍스트 상자</source>
        <translation>テキストボックス</translation>
    </message>
    <message>
        <source>사각형</source>
        <translation>四角形</translation>
    </message>
    <message>
        <source>원</source>
        <translation>円</translation>
    </message>
    <message>
        <source>선</source>
        <translation>線</translation>
    </message>
    <message>
        <source>화살표</source>
        <translation>矢印</translation>
    </message>
    <message>
        <source>구름 테두리 사각형</source>
        <translation>雲形の四角形</translation>
    </message>
    <message>
        <source>스탬프</source>
        <translation>スタンプ</translation>
    </message>
    <message>
        <source>승인</source>
        <translation>承認</translation>
    </message>
    <message>
        <source>검토 완료</source>
        <translation>確認済み</translation>
    </message>
    <message>
        <source>반려</source>
        <translation>却下</translation>
    </message>
    <message>
        <source>기밀</source>
        <translation>機密</translation>
    </message>
    <message>
        <source>초안</source>
        <translation>下書き</translation>
    </message>
    <message>
        <source>사본</source>
        <translation>写し</translation>
    </message>
    <message>
        <source>긴급</source>
        <translation>至急</translation>
    </message>
    <message>
        <source>완료</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>파일 첨부</source>
        <translation>ファイルを添付</translation>
    </message>
    <message>
        <source>길이 측정</source>
        <translation>長さを測定</translation>
    </message>
    <message>
        <source>면적 측정: 꼭짓점을 차례로 클릭하고 두 번 클릭해 끝냅니다</source>
        <translation>面積: 頂点を順にクリックし、ダブルクリックで終了します</translation>
    </message>
    <message>
        <source>둘레 측정: 점을 차례로 클릭하고 두 번 클릭해 끝냅니다</source>
        <translation>周囲長: 点を順にクリックし、ダブルクリックで終了します</translation>
    </message>
    <message>
        <source>축척: %1</source>
        <translation>縮尺: %1</translation>
    </message>
    <message>
        <source>측정 축척 설정 (예: 1 cm = 1 m)</source>
        <translation>測定縮尺の設定 (例: 1 cm = 1 m)</translation>
    </message>
</context>
<context>
    <name>EditRow</name>
    <message>
        <source>선택</source>
        <translation>選択</translation>
    </message>
    <message>
        <source>텍스트 추가</source>
        <translation>テキストを追加</translation>
    </message>
    <message>
        <source>이미지 추가</source>
        <translation>画像を追加</translation>
    </message>
    <message>
        <source>평면화</source>
        <translation>平坦化</translation>
    </message>
    <message>
        <source>주석을 페이지 내용으로 고정합니다</source>
        <translation>注釈をページの内容として固定します</translation>
    </message>
    <message>
        <source>링크</source>
        <translation>リンク</translation>
    </message>
    <message>
        <source>링크를 걸 영역을 드래그하세요</source>
        <translation>リンクを設定する範囲をドラッグしてください</translation>
    </message>
    <message>
        <source>영역 지우기</source>
        <translation>範囲を消去</translation>
    </message>
    <message>
        <source>드래그한 곳의 글자·도장·그림을 깨끗이 지웁니다</source>
        <translation>ドラッグした範囲の文字・印鑑・画像をきれいに消去します</translation>
    </message>
    <message>
        <source>지울 곳을 드래그해서 감싸 주세요 · Esc로 끝내기</source>
        <translation>消去する範囲をドラッグで囲んでください · Esc で終了</translation>
    </message>
    <message>
        <source>원본 글꼴 유지</source>
        <translation>元のフォントを維持</translation>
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
        <translation>テキストを編集</translation>
    </message>
    <message>
        <source>문서의 글자를 클릭해 바로 고칩니다</source>
        <translation>文書の文字をクリックして直接修正します</translation>
    </message>
    <message>
        <source>찾아 바꾸기</source>
        <translation>検索と置換</translation>
    </message>
    <message>
        <source>글꼴</source>
        <translation>フォント</translation>
    </message>
    <message>
        <source>고칠 문단이나 줄을 클릭하세요 · 여러 줄은 Ctrl+Enter로 적용</source>
        <translation>修正する段落または行をクリック · 複数行は Ctrl+Enter で適用</translation>
    </message>
    <message>
        <source>워터마크</source>
        <translation>透かし</translation>
    </message>
    <message>
        <source>페이지 번호</source>
        <translation>ページ番号</translation>
    </message>
    <message>
        <source>머리글/바닥글</source>
        <translation>ヘッダー/フッター</translation>
    </message>
    <message>
        <source>이미지 글자</source>
        <translation>画像の文字</translation>
    </message>
    <message>
        <source>사진·스캔 속 글자를 드래그해 고칩니다</source>
        <translation>写真・スキャン内の文字をドラッグして修正します</translation>
    </message>
    <message>
        <source>고칠 글자를 드래그해서 감싸 주세요</source>
        <translation>修正する文字をドラッグして囲んでください</translation>
    </message>
</context>
<context>
    <name>StampMaker</name>
    <message>
        <source>스탬프</source>
        <translation>スタンプ</translation>
    </message>
</context>
<context>
    <name>PageOrganizer</name>
    <message>
        <source>페이지 구성</source>
        <translation>ページの整理</translation>
    </message>
    <message>
        <source>페이지를 삭제했습니다</source>
        <translation>ページを削除しました</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>왼쪽으로 회전</source>
        <translation>左に回転</translation>
    </message>
    <message>
        <source>오른쪽으로 회전</source>
        <translation>右に回転</translation>
    </message>
    <message>
        <source>페이지 삭제</source>
        <translation>ページを削除</translation>
    </message>
</context>
<context>
    <name>PagesRow</name>
    <message>
        <source>왼쪽으로 회전</source>
        <translation>左に回転</translation>
    </message>
    <message>
        <source>오른쪽으로 회전</source>
        <translation>右に回転</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>빈 페이지</source>
        <translation>空白ページ</translation>
    </message>
    <message>
        <source>파일 삽입</source>
        <translation>ファイルを挿入</translation>
    </message>
    <message>
        <source>복제</source>
        <translation>複製</translation>
    </message>
    <message>
        <source>선택한 페이지를 바로 뒤에 복사합니다</source>
        <translation>選択したページをすぐ後ろに複製します</translation>
    </message>
    <message>
        <source>추출</source>
        <translation>抽出</translation>
    </message>
    <message>
        <source>여백 자르기</source>
        <translation>余白をトリミング</translation>
    </message>
    <message>
        <source>페이지를 클릭해 선택 · Ctrl/Shift로 여러 개 · 끌어서 순서 변경</source>
        <translation>クリックでページを選択 · Ctrl/Shift で複数選択 · ドラッグで並べ替え</translation>
    </message>
    <message>
        <source>선택 해제</source>
        <translation>選択解除</translation>
    </message>
    <message>
        <source>여백 5mm 자르기</source>
        <translation>余白を 5mm トリミング</translation>
    </message>
    <message>
        <source>여백 10mm 자르기</source>
        <translation>余白を 10mm トリミング</translation>
    </message>
    <message>
        <source>여백 20mm 자르기</source>
        <translation>余白を 20mm トリミング</translation>
    </message>
    <message>
        <source>좌우 반으로 나누기 (왼쪽 먼저)</source>
        <translation>左右に分割 (左が先)</translation>
    </message>
    <message>
        <source>좌우 반으로 나누기 (오른쪽 먼저)</source>
        <translation>左右に分割 (右が先)</translation>
    </message>
    <message>
        <source>위아래 반으로 나누기</source>
        <translation>上下に分割</translation>
    </message>
    <message numerus="yes">
        <source>%n개 페이지 선택됨</source>
        <translation>
            <numerusform>%n ページを選択中</numerusform>
        </translation>
    </message>
    <message>
        <source>페이지 역순 정렬</source>
        <translation>ページを逆順に並べ替え</translation>
    </message>
    <message>
        <source>빈 페이지 자동 삭제</source>
        <translation>空白ページを自動削除</translation>
    </message>
    <message>
        <source>페이지 크기 통일 (A4 등)</source>
        <translation>ページサイズを統一 (A4 など)</translation>
    </message>
    <message>
        <source>쪽 번호 체계</source>
        <translation>ページラベル</translation>
    </message>
    <message>
        <source>i, ii, 1, 2, A-1처럼 구간별 쪽 번호 모양을 정합니다</source>
        <translation>i、ii、1、2、A-1 のように範囲ごとのページ番号の形式を決めます</translation>
    </message>
</context>
<context>
    <name>FormsRow</name>
    <message>
        <source>입력</source>
        <translation>入力</translation>
    </message>
    <message>
        <source>아무 곳에 입력</source>
        <translation>どこにでも入力</translation>
    </message>
    <message>
        <source>양식 칸이 없는 문서에 글자를 넣습니다</source>
        <translation>フォーム欄のない文書に文字を入れます</translation>
    </message>
    <message>
        <source>텍스트 칸 만들기</source>
        <translation>テキストフィールドを作成</translation>
    </message>
    <message>
        <source>여러 줄 칸 만들기</source>
        <translation>複数行フィールドを作成</translation>
    </message>
    <message>
        <source>체크박스 만들기</source>
        <translation>チェックボックスを作成</translation>
    </message>
    <message>
        <source>목록 상자 만들기</source>
        <translation>リストボックスを作成</translation>
    </message>
    <message>
        <source>서명 칸 만들기</source>
        <translation>署名フィールドを作成</translation>
    </message>
    <message>
        <source>필드 속성: 고칠 칸을 클릭하세요</source>
        <translation>フィールドのプロパティ: 変更するフィールドをクリックしてください</translation>
    </message>
    <message>
        <source>탭 순서</source>
        <translation>タブ順序</translation>
    </message>
    <message>
        <source>Tab 키로 이동하는 칸의 순서를 보고 바꿉니다</source>
        <translation>Tab キーで移動するフィールドの順序を確認・変更します</translation>
    </message>
    <message>
        <source>칸 자동 인식</source>
        <translation>フィールドを自動検出</translation>
    </message>
    <message>
        <source>밑줄·빈칸·네모 칸을 찾아 입력 칸을 제안합니다</source>
        <translation>下線・空欄・四角を探して入力フィールドを提案します</translation>
    </message>
    <message>
        <source>초기화</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>입력한 내용을 모두 지웁니다</source>
        <translation>入力した内容をすべて消去します</translation>
    </message>
    <message>
        <source>양식 내용을 지웠습니다</source>
        <translation>フォームの内容を消去しました。</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>평면화</source>
        <translation>平坦化</translation>
    </message>
    <message>
        <source>입력 내용을 페이지에 고정합니다</source>
        <translation>入力内容をページに固定します</translation>
    </message>
    <message>
        <source>양식을 페이지에 고정했습니다</source>
        <translation>フォームをページに固定しました。</translation>
    </message>
    <message>
        <source>파란색으로 표시된 칸을 클릭해 입력하세요. 체크박스는 클릭하면 선택됩니다.</source>
        <translation>青く表示されたフィールドをクリックして入力してください。チェックボックスはクリックすると選択されます。</translation>
    </message>
    <message>
        <source>서명</source>
        <translation>署名</translation>
    </message>
</context>
<context>
    <name>PanelActions</name>
    <message>
        <source>선택 해제</source>
        <translation>選択解除</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>削除</translation>
    </message>
</context>
<context>
    <name>PanelCloudSwitch</name>
    <message>
        <source>구름 테두리</source>
        <translation>雲形の枠線</translation>
    </message>
</context>
<context>
    <name>PanelColorSection</name>
    <message>
        <source>글자 색</source>
        <translation>文字色</translation>
    </message>
    <message>
        <source>색상</source>
        <translation>色</translation>
    </message>
</context>
<context>
    <name>PanelContentsSection</name>
    <message>
        <source>내용</source>
        <translation>内容</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>メモ</translation>
    </message>
    <message>
        <source>이 주석에 메모를 남기세요</source>
        <translation>この注釈にメモを残してください</translation>
    </message>
</context>
<context>
    <name>PanelFillSection</name>
    <message>
        <source>채우기</source>
        <translation>塗りつぶし</translation>
    </message>
</context>
<context>
    <name>PanelHeader</name>
    <message>
        <source>주석</source>
        <translation>注釈</translation>
    </message>
    <message>
        <source>도구 설정</source>
        <translation>ツール設定</translation>
    </message>
    <message>
        <source>고치는 중</source>
        <translation>編集中</translation>
    </message>
    <message>
        <source>입력 중</source>
        <translation>入力中</translation>
    </message>
</context>
<context>
    <name>PanelHint</name>
    <message>
        <source>여기서 고른 크기와 색이 쓰고 있는 글자에 바로 반영됩니다. 다 쓰면 글 상자 아래 안내대로 넣고, Esc를 누르면 취소됩니다.</source>
        <translation>ここで選んだサイズと色は入力中の文字にすぐ反映されます。書き終えたらテキストボックスの下の案内に従って確定し、Esc で取り消します。</translation>
    </message>
    <message>
        <source>표시할 글자를 드래그하세요. 두 번 클릭하면 단어 단위로 선택됩니다.</source>
        <translation>マークする文字をドラッグしてください。ダブルクリックすると単語単位で選択されます。</translation>
    </message>
    <message>
        <source>페이지에 자유롭게 그리세요. 잠시 멈추면 한 묶음으로 저장됩니다.</source>
        <translation>ページに自由に描いてください。少し止まると一つのまとまりとして保存されます。</translation>
    </message>
    <message>
        <source>드래그해서 크기를 정하세요. 클릭만 하면 기본 크기로 들어갑니다.</source>
        <translation>ドラッグしてサイズを決めてください。クリックだけなら既定のサイズで挿入されます。</translation>
    </message>
    <message>
        <source>시작점에서 끝점까지 드래그하세요.</source>
        <translation>始点から終点までドラッグしてください。</translation>
    </message>
    <message>
        <source>상자를 드래그하거나 클릭한 뒤 내용을 입력하세요.</source>
        <translation>ドラッグまたはクリックでボックスを作り、内容を入力してください。</translation>
    </message>
    <message>
        <source>글자를 넣을 곳을 클릭하세요. 페이지 내용으로 들어가 어디서나 똑같이 보입니다. 넣은 글자를 다시 클릭하면 내용·크기·색을 고칠 수 있습니다.</source>
        <translation>文字を入れる場所をクリックしてください。ページの内容として入り、どこでも同じように表示されます。入れた文字をもう一度クリックすると内容・サイズ・色を直せます。</translation>
    </message>
    <message>
        <source>고칠 글자를 클릭하세요. 고치는 동안 여기서 글자 크기와 색도 바꿀 수 있습니다.</source>
        <translation>直す文字をクリックしてください。編集中はここで文字のサイズと色も変えられます。</translation>
    </message>
    <message>
        <source>메모를 붙일 곳을 클릭하세요.</source>
        <translation>メモを付ける場所をクリックしてください。</translation>
    </message>
    <message>
        <source>드래그해서 구름 모양 테두리의 사각형을 그리세요. 검토 의견을 표시할 때 씁니다.</source>
        <translation>ドラッグして雲形の枠線の四角形を描いてください。レビューの指摘を示すときに使います。</translation>
    </message>
    <message>
        <source>꼭짓점을 차례로 클릭하세요. 두 번 클릭하거나 Enter를 누르면 면적이 표시됩니다. Backspace는 마지막 점을 지우고 Esc는 취소합니다.</source>
        <translation>頂点を順にクリックしてください。ダブルクリックするか Enter を押すと面積が表示されます。Backspace で最後の点を消し、Esc で取り消します。</translation>
    </message>
    <message>
        <source>점을 차례로 클릭하세요. 두 번 클릭하거나 Enter를 누르면 전체 길이가 표시됩니다.</source>
        <translation>点を順にクリックしてください。ダブルクリックするか Enter を押すと全体の長さが表示されます。</translation>
    </message>
</context>
<context>
    <name>PanelOpacitySection</name>
    <message>
        <source>불투명도</source>
        <translation>不透明度</translation>
    </message>
</context>
<context>
    <name>PanelRotationSection</name>
    <message>
        <source>회전</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>왼쪽으로 15° (Shift+[)</source>
        <translation>左へ 15° (Shift+[)</translation>
    </message>
    <message>
        <source>왼쪽으로 1° ([)</source>
        <translation>左へ 1° ([)</translation>
    </message>
    <message>
        <source>똑바로 세우기</source>
        <translation>まっすぐに戻す</translation>
    </message>
    <message>
        <source>오른쪽으로 1° (])</source>
        <translation>右へ 1° (])</translation>
    </message>
    <message>
        <source>오른쪽으로 15° (Shift+])</source>
        <translation>右へ 15° (Shift+])</translation>
    </message>
    <message>
        <source>그림 위쪽의 동그라미를 끌어서 돌릴 수도 있습니다. Shift를 누르고 끌면 15°씩 돌아갑니다.</source>
        <translation>画像の上の丸をドラッグして回すこともできます。Shift を押しながらドラッグすると 15° ずつ回ります。</translation>
    </message>
</context>
<context>
    <name>PanelTextSizeSection</name>
    <message>
        <source>자동 (한글은 Pretendard)</source>
        <translation>自動 (ハングルは Pretendard)</translation>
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
        <translation>Helvetica (欧文)</translation>
    </message>
    <message>
        <source>Times (영문)</source>
        <translation>Times (欧文)</translation>
    </message>
    <message>
        <source>Courier (영문)</source>
        <translation>Courier (欧文)</translation>
    </message>
    <message>
        <source>글자 크기</source>
        <translation>文字サイズ</translation>
    </message>
    <message>
        <source>작게</source>
        <translation>小さく</translation>
    </message>
    <message>
        <source>크게</source>
        <translation>大きく</translation>
    </message>
    <message>
        <source>글꼴</source>
        <translation>フォント</translation>
    </message>
</context>
<context>
    <name>PanelThicknessSection</name>
    <message>
        <source>두께</source>
        <translation>太さ</translation>
    </message>
</context>
<context>
    <name>PropertiesPanel</name>
    <message>
        <source>형광펜</source>
        <translation>蛍光ペン</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>下線</translation>
    </message>
    <message>
        <source>취소선</source>
        <translation>取り消し線</translation>
    </message>
    <message>
        <source>물결 밑줄</source>
        <translation>波線</translation>
    </message>
    <message>
        <source>펜</source>
        <translation>ペン</translation>
    </message>
    <message>
        <source>사각형</source>
        <translation>四角形</translation>
    </message>
    <message>
        <source>원</source>
        <translation>円</translation>
    </message>
    <message>
        <source>선</source>
        <translation>線</translation>
    </message>
    <message>
        <source>화살표</source>
        <translation>矢印</translation>
    </message>
    <message>
        <source>텍스트 상자</source>
        <translation>テキストボックス</translation>
    </message>
    <message>
        <source>텍스트 추가</source>
        <translation>テキスト追加</translation>
    </message>
    <message>
        <source>텍스트 편집</source>
        <translation>テキスト編集</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>メモ</translation>
    </message>
    <message>
        <source>구름 테두리</source>
        <translation>雲形の枠線</translation>
    </message>
    <message>
        <source>면적 측정</source>
        <translation>面積</translation>
    </message>
    <message>
        <source>둘레 측정</source>
        <translation>周長</translation>
    </message>
    <message>
        <source>작성자: </source>
        <translation>作成者: </translation>
    </message>
</context>
<context>
    <name>ViewRow</name>
    <message>
        <source>선택</source>
        <translation>選択</translation>
    </message>
    <message>
        <source>이동</source>
        <translation>移動</translation>
    </message>
    <message>
        <source>축소</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>너비에 맞추기</source>
        <translation>幅に合わせる</translation>
    </message>
    <message>
        <source>페이지에 맞추기</source>
        <translation>ページに合わせる</translation>
    </message>
    <message>
        <source>확대</source>
        <translation>拡大</translation>
    </message>
    <message>
        <source>너비 맞춤</source>
        <translation>幅に合わせる</translation>
    </message>
    <message>
        <source>쪽 맞춤</source>
        <translation>ページに合わせる</translation>
    </message>
    <message>
        <source>연속 스크롤</source>
        <translation>連続スクロール</translation>
    </message>
    <message>
        <source>한 쪽씩</source>
        <translation>単一ページ</translation>
    </message>
    <message>
        <source>두 쪽 보기</source>
        <translation>見開き表示</translation>
    </message>
    <message>
        <source>책 보기 (표지 따로)</source>
        <translation>ブック表示 (表紙を分ける)</translation>
    </message>
    <message>
        <source>이 쪽 즐겨찾기 해제</source>
        <translation>このページをお気に入りから削除</translation>
    </message>
    <message>
        <source>이 쪽을 즐겨찾기에 추가 (나중에 바로 열기)</source>
        <translation>このページをお気に入りに追加 (後ですぐ開けます)</translation>
    </message>
    <message>
        <source>야간 모드</source>
        <translation>ナイトモード</translation>
    </message>
    <message>
        <source>인쇄 미리보기</source>
        <translation>印刷プレビュー</translation>
    </message>
    <message>
        <source>인쇄 미리보기 (오버프린트): 인쇄소에서 찍힐 때처럼 겹쳐 찍기 설정을 반영해 봅니다. 보기만 바뀌고 파일은 그대로입니다.</source>
        <translation>印刷プレビュー (オーバープリント): 印刷所で刷られるときのようにオーバープリント設定を反映して表示します。表示が変わるだけで、ファイルはそのままです。</translation>
    </message>
    <message>
        <source>자동 스크롤</source>
        <translation>自動スクロール</translation>
    </message>
    <message>
        <source>발표</source>
        <translation>プレゼンテーション</translation>
    </message>
    <message>
        <source>나란히</source>
        <translation>並べて表示</translation>
    </message>
    <message>
        <source>다른 탭의 문서를 오른쪽에 나란히 봅니다</source>
        <translation>別のタブの文書を右側に並べて表示します</translation>
    </message>
    <message>
        <source>영역 글자 인식: 이미지 속 글자를 드래그해 텍스트로 꺼냅니다</source>
        <translation>領域の文字認識: 画像内の文字をドラッグしてテキストとして取り出します</translation>
    </message>
    <message>
        <source>읽기 멈춤</source>
        <translation>読み上げを停止</translation>
    </message>
    <message>
        <source>소리 내어 읽기</source>
        <translation>読み上げ</translation>
    </message>
    <message>
        <source>문장을 하나씩 읽고 읽는 곳을 표시합니다 (F9)</source>
        <translation>一文ずつ読み上げ、読んでいる箇所を示します (F9)</translation>
    </message>
</context>
<context>
    <name>ChooserSupport</name>
    <message numerus="yes">
        <source>%1 - %2쪽</source>
        <extracomment>The file extracted pages are saved to: %1 the document&apos;s name, %2 the pages in ranges (&quot;3-5&quot;, &quot;1, 3-5, 8&quot;); n is how many pages.</extracomment>
        <translation>
            <numerusform>%1 - %2ページ</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 - %n개 페이지</source>
        <extracomment>The same name when the list of pages is too long for it.</extracomment>
        <translation>
            <numerusform>%1 - %nページ</numerusform>
        </translation>
    </message>
    <message>
        <source>&apos;%1&apos; 파일이 없습니다.</source>
        <translation>ファイル「%1」はありません。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 폴더가 없습니다.</source>
        <translation>フォルダー「%1」はありません。</translation>
    </message>
    <message>
        <source>홈</source>
        <translation>ホーム</translation>
    </message>
    <message>
        <source>바탕 화면</source>
        <translation>デスクトップ</translation>
    </message>
    <message>
        <source>문서</source>
        <translation>ドキュメント</translation>
    </message>
    <message>
        <source>다운로드</source>
        <translation>ダウンロード</translation>
    </message>
    <message>
        <source>컴퓨터</source>
        <translation>コンピューター</translation>
    </message>
</context>
<context>
    <name>FileChooserDialog</name>
    <message>
        <source>상위 폴더</source>
        <translation>親フォルダー</translation>
    </message>
    <message>
        <source>위치</source>
        <translation>場所</translation>
    </message>
    <message>
        <source>이름</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>크기</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>수정한 날짜</source>
        <translation>更新日時</translation>
    </message>
    <message>
        <source>파일 목록</source>
        <translation>ファイル一覧</translation>
    </message>
    <message>
        <source>불러오는 중…</source>
        <translation>読み込み中…</translation>
    </message>
    <message>
        <source>이 폴더를 열 수 없습니다.</source>
        <translation>このフォルダーを開けません。</translation>
    </message>
    <message>
        <source>맞는 파일이 없습니다.</source>
        <translation>一致するファイルはありません。</translation>
    </message>
    <message>
        <source>파일 이름</source>
        <translation>ファイル名</translation>
    </message>
    <message>
        <source>이름이나 경로를 입력하세요</source>
        <translation>名前またはパスを入力</translation>
    </message>
    <message>
        <source>파일 형식</source>
        <translation>ファイルの種類</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>開く</translation>
    </message>
</context>
<context>
    <name>FieldPropertiesDialog</name>
    <message>
        <source>텍스트 칸</source>
        <translation>テキストフィールド</translation>
    </message>
    <message>
        <source>체크박스</source>
        <translation>チェックボックス</translation>
    </message>
    <message>
        <source>라디오 단추</source>
        <translation>ラジオボタン</translation>
    </message>
    <message>
        <source>목록 상자</source>
        <translation>コンボボックス</translation>
    </message>
    <message>
        <source>목록</source>
        <translation>リストボックス</translation>
    </message>
    <message>
        <source>서명 칸</source>
        <translation>署名フィールド</translation>
    </message>
    <message>
        <source>단추</source>
        <translation>ボタン</translation>
    </message>
    <message>
        <source>필드 속성</source>
        <translation>フィールドのプロパティ</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>%1 ページ</translation>
    </message>
    <message>
        <source>자동</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>양식 칸을 찾을 수 없습니다</source>
        <translation>フォームフィールドが見つかりません</translation>
    </message>
    <message>
        <source>필드 속성을 바꿨습니다</source>
        <translation>フィールドのプロパティを変更しました</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>복제할 쪽 번호를 입력하세요</source>
        <translation>複製先のページ番号を入力してください</translation>
    </message>
    <message numerus="yes">
        <source>%n개 쪽에 같은 칸을 넣었습니다. 값은 함께 바뀝니다.</source>
        <translation>
            <numerusform>%n ページに同じフィールドを追加しました。値は連動して変わります。</numerusform>
        </translation>
    </message>
    <message>
        <source>이름</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>도움말</source>
        <translation>ツールチップ</translation>
    </message>
    <message>
        <source>마우스를 올리면 보이는 설명</source>
        <translation>マウスを重ねると表示される説明</translation>
    </message>
    <message>
        <source>기본값</source>
        <translation>既定値</translation>
    </message>
    <message>
        <source>초기화하면 들어가는 값</source>
        <translation>リセット時に入る値</translation>
    </message>
    <message>
        <source>글자 크기</source>
        <translation>文字サイズ</translation>
    </message>
    <message>
        <source>정렬</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>왼쪽</source>
        <translation>左</translation>
    </message>
    <message>
        <source>가운데</source>
        <translation>中央</translation>
    </message>
    <message>
        <source>오른쪽</source>
        <translation>右</translation>
    </message>
    <message>
        <source>필수</source>
        <translation>必須</translation>
    </message>
    <message>
        <source>읽기 전용</source>
        <translation>読み取り専用</translation>
    </message>
    <message>
        <source>여러 줄</source>
        <translation>複数行</translation>
    </message>
    <message>
        <source>최대 글자 수</source>
        <translation>最大文字数</translation>
    </message>
    <message>
        <source>제한 없음</source>
        <translation>制限なし</translation>
    </message>
    <message>
        <source>칸 나누기 (comb)</source>
        <translation>文字を均等割り (comb)</translation>
    </message>
    <message>
        <source>목록 항목 (한 줄에 하나)</source>
        <translation>リスト項目 (1 行に 1 つ)</translation>
    </message>
    <message>
        <source>다른 쪽에 복제</source>
        <translation>他のページに複製</translation>
    </message>
    <message>
        <source>예: 2-5, 8 또는 모든 쪽</source>
        <translation>例: 2-5, 8 または全ページ</translation>
    </message>
    <message>
        <source>복제</source>
        <translation>複製</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>적용</source>
        <translation>適用</translation>
    </message>
</context>
<context>
    <name>FormDetectDialog</name>
    <message>
        <source>양식 칸 자동 인식</source>
        <translation>フォームフィールドの自動検出</translation>
    </message>
    <message>
        <source>%1쪽에서 찾은 입력 칸입니다. 만들 칸만 체크하고 이름을 고친 뒤 &apos;만들기&apos;를 누르세요.</source>
        <translation>%1 ページで見つかった入力フィールドです。作成するものだけにチェックを残し、名前を直してから「作成」を押してください。</translation>
    </message>
    <message numerus="yes">
        <source>입력 칸 %n개를 만들었습니다</source>
        <translation>
            <numerusform>入力フィールドを %n 個作成しました</numerusform>
        </translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>이전 쪽</source>
        <translation>前のページ</translation>
    </message>
    <message>
        <source>%1쪽 / %2</source>
        <translation>%1 / %2 ページ</translation>
    </message>
    <message>
        <source>다음 쪽</source>
        <translation>次のページ</translation>
    </message>
    <message>
        <source>모두 해제</source>
        <translation>すべて解除</translation>
    </message>
    <message>
        <source>모두 선택</source>
        <translation>すべて選択</translation>
    </message>
    <message>
        <source>이 쪽에서 입력 칸을 찾지 못했습니다. 글자 옆의 밑줄, 빈 표 칸, 네모 칸(□)을 찾습니다. 스캔한 문서는 먼저 글자 인식(OCR)을 해 보세요.</source>
        <translation>このページでは入力フィールドが見つかりませんでした。文字の横の下線、空の表のセル、四角 (□) を探します。スキャンした文書は先に文字認識 (OCR) をお試しください。</translation>
    </message>
    <message>
        <source>이름</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>閉じる</translation>
    </message>
    <message numerus="yes">
        <source>%n개 만들기</source>
        <translation>
            <numerusform>%n 個作成</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TabOrderDialog</name>
    <message>
        <source>탭 순서</source>
        <translation>タブ順序</translation>
    </message>
    <message>
        <source>%1쪽 · Tab 키를 누르면 이 순서로 칸을 옮겨 다닙니다</source>
        <translation>%1 ページ · Tab キーを押すとこの順序でフィールドを移動します</translation>
    </message>
    <message>
        <source>탭 순서를 바꿨습니다</source>
        <translation>タブ順序を変更しました</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>위에서 아래, 왼쪽에서 오른쪽 순서로 정렬했습니다</source>
        <translation>上から下、左から右の順に並べ替えました</translation>
    </message>
    <message>
        <source>이전 쪽</source>
        <translation>前のページ</translation>
    </message>
    <message>
        <source>%1쪽 / %2</source>
        <translation>%1 / %2 ページ</translation>
    </message>
    <message>
        <source>다음 쪽</source>
        <translation>次のページ</translation>
    </message>
    <message>
        <source>위치 순서로</source>
        <translation>位置順に</translation>
    </message>
    <message>
        <source>이 쪽에는 양식 칸이 없습니다.</source>
        <translation>このページにはフォームフィールドがありません。</translation>
    </message>
    <message>
        <source>앞으로</source>
        <translation>前へ</translation>
    </message>
    <message>
        <source>뒤로</source>
        <translation>後ろへ</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>순서 적용</source>
        <translation>順序を適用</translation>
    </message>
</context>
<context>
    <name>Sensitive</name>
    <message>
        <source>주민등록번호</source>
        <translation>住民登録番号</translation>
    </message>
    <message>
        <source>카드번호</source>
        <translation>カード番号</translation>
    </message>
    <message>
        <source>운전면허번호</source>
        <translation>運転免許番号</translation>
    </message>
    <message>
        <source>전화번호</source>
        <translation>電話番号</translation>
    </message>
    <message>
        <source>이메일</source>
        <translation>メール</translation>
    </message>
    <message>
        <source>계좌번호</source>
        <translation>口座番号</translation>
    </message>
    <message>
        <source>여권번호</source>
        <translation>パスポート番号</translation>
    </message>
    <message>
        <source>주소</source>
        <translation>住所</translation>
    </message>
</context>
<context>
    <name>CleanupDialogs</name>
    <message>
        <source>_정리</source>
        <translation>_整理</translation>
    </message>
    <message>
        <source>이미 있는 파일을 바꿀까요?</source>
        <translation>既存のファイルを置き換えますか?</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 파일이 이미 있습니다. 바꾸면 지금 내용은 사라집니다.</source>
        <translation>&apos;%1&apos; は既に存在します。置き換えると現在の内容は失われます。</translation>
    </message>
    <message>
        <source>바꾸기</source>
        <translation>置き換え</translation>
    </message>
    <message>
        <source>숨은 정보 완전 제거</source>
        <translation>隠れた情報を完全に削除</translation>
    </message>
    <message>
        <source>배포하기 전에 문서에 숨어 있는 정보를 지우고 깨끗한 사본으로 저장합니다.</source>
        <translation>配布する前に文書に隠れている情報を削除し、クリーンなコピーとして保存します。</translation>
    </message>
    <message>
        <source>작성자·제목·프로그램 등 문서 정보와 XMP 메타데이터</source>
        <translation>作成者・タイトル・アプリなどの文書情報と XMP メタデータ</translation>
    </message>
    <message>
        <source>자바스크립트와 자동 실행 동작</source>
        <translation>JavaScript と自動実行アクション</translation>
    </message>
    <message>
        <source>썸네일, 편집 프로그램의 개인 데이터</source>
        <translation>サムネイル、編集アプリの個人データ</translation>
    </message>
    <message>
        <source>이전 편집 기록 (저장된 옛 버전)</source>
        <translation>以前の編集履歴 (保存された古いバージョン)</translation>
    </message>
    <message>
        <source>보이지 않는 내용 스트림 명령</source>
        <translation>表示されないコンテンツストリーム命令</translation>
    </message>
    <message>
        <source>첨부 파일도 지우기</source>
        <translation>添付ファイルも削除</translation>
    </message>
    <message>
        <source>주석·메모도 모두 지우기</source>
        <translation>注釈・メモもすべて削除</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>깨끗한 사본 저장</source>
        <translation>クリーンなコピーを保存</translation>
    </message>
    <message>
        <source>PDF 문서 (*.pdf)</source>
        <translation>PDF 文書 (*.pdf)</translation>
    </message>
    <message>
        <source>크기를 맞춘 사본을 만드는 중입니다… %1%</source>
        <translation>サイズを揃えたコピーを作成しています… %1%</translation>
    </message>
    <message>
        <source>모든 쪽을 %1 크기로 맞췄습니다</source>
        <translation>すべてのページを %1 サイズに揃えました</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>만들지 못했습니다: </source>
        <translation>作成できませんでした: </translation>
    </message>
    <message>
        <source>페이지 크기 통일</source>
        <translation>ページサイズを統一</translation>
    </message>
    <message>
        <source>크기가 제각각인 쪽을 같은 용지 크기로 맞춘 사본을 만듭니다. 가로 쪽은 가로 용지로 맞춥니다.</source>
        <translation>サイズがばらばらなページを同じ用紙サイズに揃えたコピーを作成します。横長のページは横向きの用紙に合わせます。</translation>
    </message>
    <message>
        <source>용지</source>
        <translation>用紙</translation>
    </message>
    <message>
        <source>여백</source>
        <translation>余白</translation>
    </message>
    <message>
        <source>없음</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>사본 저장</source>
        <translation>コピーを保存</translation>
    </message>
    <message>
        <source>크기를 맞춘 사본 저장</source>
        <translation>サイズを揃えたコピーを保存</translation>
    </message>
    <message>
        <source>한꺼번에 처리할 PDF 선택</source>
        <translation>一括処理する PDF を選択</translation>
    </message>
    <message>
        <source>여러 파일 일괄 처리</source>
        <translation>複数ファイルの一括処理</translation>
    </message>
    <message numerus="yes">
        <source>PDF %n개에 같은 작업을 한 번에 합니다. 원본은 그대로 두고 새 파일로 저장합니다.</source>
        <translation>
            <numerusform>%n 個の PDF に同じ処理を一度に行います。元のファイルはそのままにして新しいファイルとして保存します。</numerusform>
        </translation>
    </message>
    <message>
        <source>용량 줄이기</source>
        <translation>ファイルサイズを減らす</translation>
    </message>
    <message>
        <source>흑백으로</source>
        <translation>グレースケールに</translation>
    </message>
    <message>
        <source>페이지 번호</source>
        <translation>ページ番号</translation>
    </message>
    <message>
        <source>문서 정보 지우기</source>
        <translation>文書情報を消去</translation>
    </message>
    <message>
        <source>워터마크 (비우면 넣지 않음)</source>
        <translation>透かし (空欄なら入れません)</translation>
    </message>
    <message>
        <source>예: 대외비</source>
        <translation>例: 社外秘</translation>
    </message>
    <message>
        <source>암호 (비우면 설정하지 않음)</source>
        <translation>パスワード (空欄なら設定しません)</translation>
    </message>
    <message>
        <source>파일 이름 뒤에 붙일 말</source>
        <translation>ファイル名の後に付ける文字</translation>
    </message>
    <message>
        <source>_처리</source>
        <translation>_処理済み</translation>
    </message>
    <message>
        <source>저장 폴더 선택 후 시작</source>
        <translation>保存先フォルダーを選んで開始</translation>
    </message>
    <message>
        <source>처리한 파일을 저장할 폴더</source>
        <translation>処理したファイルを保存するフォルダー</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>스캔 문서 보정</source>
        <translation>スキャン文書の補正</translation>
    </message>
    <message>
        <source>비뚤어진 스캔을 바로 세우고, 누런 종이를 흰색으로, 흐린 글씨를 진하게 만듭니다.</source>
        <translation>傾いたスキャンをまっすぐにし、黄ばんだ紙を白く、薄い文字を濃くします。</translation>
    </message>
    <message>
        <source>기울기 자동 바로잡기</source>
        <translation>傾きを自動補正</translation>
    </message>
    <message>
        <source>배경을 희게, 글씨를 선명하게</source>
        <translation>背景を白く、文字をくっきり</translation>
    </message>
    <message>
        <source>글자가 없는 스캔 페이지만 (일반 문서 쪽은 그대로)</source>
        <translation>文字のないスキャンページのみ（通常のページはそのまま）</translation>
    </message>
    <message>
        <source>범위</source>
        <translation>範囲</translation>
    </message>
    <message>
        <source>모든 쪽</source>
        <translation>すべてのページ</translation>
    </message>
    <message>
        <source>현재 쪽만</source>
        <translation>現在のページのみ</translation>
    </message>
    <message>
        <source>보정한 쪽은 선명한 이미지로 바뀝니다. 되돌리기로 원래대로 돌릴 수 있습니다.</source>
        <translation>補正したページは鮮明な画像に置き換わります。「元に戻す」で元に戻せます。</translation>
    </message>
    <message>
        <source>보정하기</source>
        <translation>補正する</translation>
    </message>
</context>
<context>
    <name>EraseFollowUp</name>
    <message>
        <source>(인)</source>
        <translation>(印)</translation>
    </message>
    <message>
        <source>(인) 글자 넣기</source>
        <translation>(印) の文字を入れる</translation>
    </message>
    <message>
        <source>지운 자리에 글자를 씁니다. 원래 글자 크기에 맞춰집니다.</source>
        <translation>消去した場所に文字を書きます。元の文字サイズに合わせます。</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>도장</source>
        <translation>印鑑</translation>
    </message>
    <message>
        <source>도장 넣기</source>
        <translation>印鑑を入れる</translation>
    </message>
    <message>
        <source>지운 자리에 도장이나 서명을 넣습니다. 넣은 뒤 위쪽 동그라미로 돌릴 수 있습니다.</source>
        <translation>消した場所に印鑑や署名を入れます。入れた後は上の丸で回転できます。</translation>
    </message>
    <message>
        <source>저장한 서명·도장 %1</source>
        <translation>保存した署名・印鑑 %1</translation>
    </message>
    <message>
        <source>도장 사진·스캔 불러오기…</source>
        <translation>印鑑の写真・スキャンを開く…</translation>
    </message>
    <message>
        <source>도장 만들기…</source>
        <translation>印鑑を作る…</translation>
    </message>
    <message>
        <source>서명 그리기…</source>
        <translation>署名を描く…</translation>
    </message>
</context>
<context>
    <name>PrivacyDialog</name>
    <message>
        <source>주민등록번호</source>
        <translation>住民登録番号</translation>
    </message>
    <message>
        <source>전화번호</source>
        <translation>電話番号</translation>
    </message>
    <message>
        <source>이메일</source>
        <translation>メール</translation>
    </message>
    <message>
        <source>계좌번호</source>
        <translation>口座番号</translation>
    </message>
    <message>
        <source>카드번호</source>
        <translation>カード番号</translation>
    </message>
    <message>
        <source>주소</source>
        <translation>住所</translation>
    </message>
    <message>
        <source>여권번호</source>
        <translation>パスポート番号</translation>
    </message>
    <message>
        <source>운전면허번호</source>
        <translation>運転免許番号</translation>
    </message>
    <message>
        <source>개인정보 자동 가리기</source>
        <translation>個人情報を自動墨消し</translation>
    </message>
    <message>
        <source>문서에서 개인정보를 찾아 가릴 곳으로 표시합니다. 적용하면 글자가 문서에서 완전히 지워집니다.</source>
        <translation>文書から個人情報を探して墨消し箇所としてマークします。適用すると文字は文書から完全に削除されます。</translation>
    </message>
    <message>
        <source>가릴 개인정보를 찾지 못했습니다</source>
        <translation>墨消しする個人情報が見つかりませんでした</translation>
    </message>
    <message numerus="yes">
        <source>%n곳을 가리기 표시했습니다. 확인 후 &apos;가리기 적용&apos;을 누르세요</source>
        <translation>
            <numerusform>%n 箇所に墨消しマークを付けました。確認してから「墨消しを適用」を押してください</numerusform>
        </translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>元に戻す</translation>
    </message>
    <message numerus="yes">
        <source>%n곳</source>
        <translation>
            <numerusform>%n 箇所</numerusform>
        </translation>
    </message>
    <message>
        <source>찾은 개인정보가 없습니다</source>
        <translation>個人情報は見つかりませんでした。</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>%1 ページ</translation>
    </message>
    <message>
        <source>개인정보를 찾는 중입니다…</source>
        <translation>個人情報を検索しています…</translation>
    </message>
    <message>
        <source>글자가 없는 쪽은 찾지 못했습니다: %1 · 먼저 글자 인식(OCR)을 하세요</source>
        <translation>文字のないページは検索できませんでした: %1 · 先に文字認識 (OCR) を実行してください</translation>
    </message>
    <message numerus="yes">
        <source>모두 %n곳 · 적용하기 전에 문서에서 빨간 표시를 확인하고 필요 없는 표시는 지울 수 있습니다.</source>
        <translation>
            <numerusform>合計 %n 箇所 · 適用する前に文書の赤いマークを確認し、不要なマークは削除できます。</numerusform>
        </translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>표시만 하기</source>
        <translation>マークのみ</translation>
    </message>
    <message>
        <source>모두 가리기</source>
        <translation>すべて墨消し</translation>
    </message>
</context>
<context>
    <name>ReplaceDialog</name>
    <message>
        <source>찾아 바꾸기</source>
        <translation>検索と置換</translation>
    </message>
    <message numerus="yes">
        <source>%n개를 바꿨습니다</source>
        <translation>
            <numerusform>%n 件置換しました</numerusform>
        </translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>바꿀 글자를 찾지 못했습니다</source>
        <translation>置換する文字が見つかりませんでした</translation>
    </message>
    <message>
        <source>문서가 닫혀 되돌리지 않았습니다</source>
        <translation>文書が閉じられたため、元に戻しませんでした。</translation>
    </message>
    <message>
        <source>그 뒤에 다른 편집이 있어 바꾸기를 되돌릴 수 없습니다. 편집 메뉴의 되돌리기를 쓰세요.</source>
        <translation>その後に別の編集があるため、置換を元に戻せません。編集メニューの「元に戻す」を使ってください。</translation>
    </message>
    <message>
        <source>바꾸기를 멈췄습니다. 이미 바꾼 줄은 편집 메뉴의 되돌리기로 되돌릴 수 있습니다.</source>
        <translation>置換を中止しました。置換済みの行は編集メニューの「元に戻す」で戻せます。</translation>
    </message>
    <message>
        <source>찾을 글자</source>
        <translation>検索する文字</translation>
    </message>
    <message>
        <source>예: 2025년</source>
        <translation>例: 2025年</translation>
    </message>
    <message>
        <source>바꿀 글자</source>
        <translation>置換後の文字</translation>
    </message>
    <message>
        <source>비워 두면 찾은 글자를 지웁니다</source>
        <translation>空欄にすると見つかった文字を削除します</translation>
    </message>
    <message>
        <source>대소문자 구분</source>
        <translation>大文字と小文字を区別</translation>
    </message>
    <message numerus="yes">
        <source>%n개 찾음</source>
        <translation>
            <numerusform>%n 件見つかりました</numerusform>
        </translation>
    </message>
    <message>
        <source>찾은 항목 없음</source>
        <translation>一致なし</translation>
    </message>
    <message>
        <source>글자가 들어 있는 줄을 원래 글꼴·크기·색으로 다시 씁니다. 한 줄 안에 있는 글자만 바꿀 수 있습니다.</source>
        <translation>文字を含む行を元のフォント・サイズ・色で書き直します。1 行内の文字だけを置換できます。</translation>
    </message>
    <message>
        <source>바꾸는 중입니다… %1%</source>
        <translation>置換しています… %1%</translation>
    </message>
    <message>
        <source>바꾸는 중입니다…</source>
        <translation>置換しています…</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>모두 바꾸기</source>
        <translation>すべて置換</translation>
    </message>
</context>
<context>
    <name>PanelTextBoxSection</name>
    <message>
        <source>자동 (한글은 Pretendard)</source>
        <translation>自動 (韓国語は Pretendard)</translation>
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
        <translation>フォント</translation>
    </message>
    <message>
        <source>굵게</source>
        <translation>太字</translation>
    </message>
    <message>
        <source>기울임</source>
        <translation>斜体</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>下線</translation>
    </message>
    <message>
        <source>왼쪽 정렬</source>
        <translation>左揃え</translation>
    </message>
    <message>
        <source>가운데 정렬</source>
        <translation>中央揃え</translation>
    </message>
    <message>
        <source>오른쪽 정렬</source>
        <translation>右揃え</translation>
    </message>
    <message>
        <source>줄 간격</source>
        <translation>行間</translation>
    </message>
    <message>
        <source>배경</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>테두리</source>
        <translation>枠線</translation>
    </message>
</context>
<context>
    <name>AttachmentPanel</name>
    <message>
        <source> · %1쪽</source>
        <translation> · %1 ページ</translation>
    </message>
    <message>
        <source> · 문서 첨부</source>
        <translation> · 文書の添付</translation>
    </message>
    <message>
        <source>첨부 아이콘을 놓을 곳을 클릭하세요</source>
        <translation>添付アイコンを置く場所をクリックしてください</translation>
    </message>
    <message>
        <source>파일 첨부하기</source>
        <translation>ファイルを添付</translation>
    </message>
    <message>
        <source>첨부된 파일이 없습니다</source>
        <translation>添付ファイルはありません</translation>
    </message>
    <message>
        <source>첨부 파일 목록</source>
        <translation>添付ファイルの一覧</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>LayersPanel</name>
    <message>
        <source>이 문서에는 레이어가 없습니다</source>
        <translation>この文書にはレイヤーがありません</translation>
    </message>
    <message>
        <source>레이어 목록</source>
        <translation>レイヤーの一覧</translation>
    </message>
    <message>
        <source>(이름 없음)</source>
        <translation>(名前なし)</translation>
    </message>
</context>
<context>
    <name>DigitalSignDialog</name>
    <message>
        <source>인증서로 디지털 서명</source>
        <translation>証明書でデジタル署名</translation>
    </message>
    <message>
        <source>이 컴퓨터에 설치된 인증서나 PFX 파일로 서명합니다. 서명 후 문서를 고치면 서명이 무효로 표시됩니다.</source>
        <translation>このコンピューターにインストールされた証明書または PFX ファイルで署名します。署名後に文書を変更すると、署名は無効と表示されます。</translation>
    </message>
    <message>
        <source>서명이 들어갈 상자를 페이지에 드래그하세요</source>
        <translation>署名を入れる枠をページ上でドラッグしてください</translation>
    </message>
    <message>
        <source>인증서 (*.pfx *.p12)</source>
        <translation>証明書 (*.pfx *.p12)</translation>
    </message>
    <message>
        <source>인증서</source>
        <translation>証明書</translation>
    </message>
    <message>
        <source>발급: %1 · %2까지%3</source>
        <translation>発行: %1 · %2 まで%3</translation>
    </message>
    <message>
        <source> (만료)</source>
        <translation> (期限切れ)</translation>
    </message>
    <message>
        <source>이 컴퓨터의 인증서 저장소에 서명용 인증서가 없습니다. 아래에서 PFX 파일을 고르세요.</source>
        <translation>このコンピューターの証明書ストアに署名用の証明書がありません。下から PFX ファイルを選んでください。</translation>
    </message>
    <message>
        <source>PFX 파일에서…</source>
        <translation>PFX ファイルから…</translation>
    </message>
    <message>
        <source>PFX 암호</source>
        <translation>PFX のパスワード</translation>
    </message>
    <message>
        <source>사유</source>
        <translation>理由</translation>
    </message>
    <message>
        <source>장소</source>
        <translation>場所</translation>
    </message>
    <message>
        <source>내용을 확인하고 승인합니다</source>
        <translation>内容を確認し承認します</translation>
    </message>
    <message>
        <source>예: 서울</source>
        <translation>例: ソウル</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>서명 위치 그리기</source>
        <translation>署名の位置を描く</translation>
    </message>
    <message>
        <source>이 문서는 변경할 수 없도록 인증되어 있습니다. 서명하면 인증이 깨지고, 문서가 인증 뒤에 바뀐 것으로 표시됩니다.</source>
        <translation>この文書は変更できないように認証されています。署名すると認証が壊れ、認証後に変更された文書として表示されます。</translation>
    </message>
    <message>
        <source>인증을 깨고 서명 위치 그리기</source>
        <translation>認証を解除して署名枠を描く</translation>
    </message>
</context>
<context>
    <name>PageBanners</name>
    <message>
        <source>서명을 확인하는 중…</source>
        <translation>署名を確認しています…</translation>
    </message>
    <message numerus="yes">
        <source>디지털 서명 %n개 · 서명 후 바뀐 내용 없음</source>
        <translation>
            <numerusform>デジタル署名 %n 件 · 署名後の変更なし</numerusform>
        </translation>
    </message>
    <message>
        <source>글자를 읽는 중입니다…</source>
        <translation>文字を読み取っています…</translation>
    </message>
    <message>
        <source>글자 고치기 중 · 고칠 글자를 드래그하세요</source>
        <translation>文字を修正中 · 修正する文字をドラッグしてください</translation>
    </message>
    <message>
        <source>끝내기 (Esc)</source>
        <translation>終了 (Esc)</translation>
    </message>
    <message numerus="yes">
        <source>디지털 서명 %n개</source>
        <translation>
            <numerusform>デジタル署名 %n 件</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>서명 유효</source>
        <translation>
            <numerusform>署名は有効</numerusform>
        </translation>
    </message>
    <message>
        <source>손상된 서명 있음</source>
        <translation>破損した署名あり</translation>
    </message>
    <message>
        <source>문서 전체에 서명됨</source>
        <translation>文書全体に署名済み</translation>
    </message>
    <message>
        <source>서명 후 바뀐 내용 있음</source>
        <translation>署名後に変更あり</translation>
    </message>
</context>
<context>
    <name>SealAllDialog</name>
    <message>
        <source>간인 · 모든 쪽에 도장</source>
        <translation>割印 · 全ページに押印</translation>
    </message>
    <message>
        <source>계약서처럼 여러 쪽으로 된 문서에 한 번에 도장을 찍습니다.</source>
        <translation>契約書のような複数ページの文書に一度に押印します。</translation>
    </message>
    <message numerus="yes">
        <source>%n개 쪽에 도장을 찍었습니다</source>
        <translation>
            <numerusform>%n ページに押印しました</numerusform>
        </translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>간인</source>
        <translation>割印</translation>
    </message>
    <message>
        <source>도장을 쪽 수만큼 나눠 각 쪽 오른쪽 끝에 찍습니다</source>
        <translation>印影をページ数で分割し、各ページの右端に押します</translation>
    </message>
    <message>
        <source>모든 쪽에 도장</source>
        <translation>全ページに押印</translation>
    </message>
    <message>
        <source>모든 쪽 오른쪽 아래 같은 자리에 찍습니다</source>
        <translation>全ページの右下の同じ位置に押します</translation>
    </message>
    <message>
        <source>도장 미리 보기</source>
        <translation>印鑑のプレビュー</translation>
    </message>
    <message>
        <source>도장 이름</source>
        <translation>印鑑の名前</translation>
    </message>
    <message>
        <source>원형</source>
        <translation>丸型</translation>
    </message>
    <message>
        <source>사각</source>
        <translation>角型</translation>
    </message>
    <message>
        <source>저장된 서명 사용:</source>
        <translation>保存した署名を使う:</translation>
    </message>
    <message>
        <source>저장한 서명·도장 %1</source>
        <translation>保存した署名・印鑑 %1</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>간인 찍기</source>
        <translation>割印を押す</translation>
    </message>
    <message>
        <source>모든 쪽에 찍기</source>
        <translation>全ページに押す</translation>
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
        <translation>署名と印鑑</translation>
    </message>
    <message>
        <source>만든 서명이나 도장이 지운 자리에 바로 들어갑니다. 다음에도 쓸 수 있게 저장됩니다.</source>
        <translation>作成した署名や印鑑は消した場所にそのまま入ります。次回も使えるように保存されます。</translation>
    </message>
    <message>
        <source>만든 뒤 페이지에서 넣을 곳을 클릭하세요. 서명과 도장은 다음에도 쓸 수 있게 저장됩니다.</source>
        <translation>作成したら、ページ上の入れたい場所をクリックしてください。署名と印鑑は次回も使えるように保存されます。</translation>
    </message>
    <message>
        <source>서명</source>
        <translation>署名</translation>
    </message>
    <message>
        <source>도장</source>
        <translation>印鑑</translation>
    </message>
    <message>
        <source>기본 글꼴</source>
        <translation>既定のフォント</translation>
    </message>
    <message>
        <source>서명·도장 이미지 선택</source>
        <translation>署名・印鑑の画像を選択</translation>
    </message>
    <message>
        <source>이미지 (*.png *.jpg *.jpeg *.bmp *.webp)</source>
        <translation>画像 (*.png *.jpg *.jpeg *.bmp *.webp)</translation>
    </message>
    <message>
        <source>그리기</source>
        <translation>描く</translation>
    </message>
    <message>
        <source>입력</source>
        <translation>入力</translation>
    </message>
    <message>
        <source>이미지</source>
        <translation>画像</translation>
    </message>
    <message>
        <source>여기에 서명하세요</source>
        <translation>ここに署名してください</translation>
    </message>
    <message>
        <source>서명 그리는 곳</source>
        <translation>署名を描く場所</translation>
    </message>
    <message>
        <source>지우기</source>
        <translation>消去</translation>
    </message>
    <message>
        <source>이름</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>서명·도장 이미지 선택…</source>
        <translation>署名・印鑑の画像を選択…</translation>
    </message>
    <message>
        <source>종이에 찍은 도장을 사진 찍거나 스캔한 것도 됩니다. 흰 바탕은 저절로 투명해집니다.</source>
        <translation>紙に押した印鑑の写真やスキャンでも使えます。白い背景は自動で透明になります。</translation>
    </message>
    <message>
        <source>흰 바탕 투명하게 (도장·서명 사진)</source>
        <translation>白い背景を透明にする(印鑑・署名の写真)</translation>
    </message>
    <message>
        <source>다른 이미지…</source>
        <translation>別の画像…</translation>
    </message>
    <message>
        <source>이름 또는 회사명</source>
        <translation>名前または会社名</translation>
    </message>
    <message>
        <source>도장 이름</source>
        <translation>印鑑の名前</translation>
    </message>
    <message>
        <source>원형 (개인)</source>
        <translation>丸型(個人)</translation>
    </message>
    <message>
        <source>사각 (법인)</source>
        <translation>角型(法人)</translation>
    </message>
    <message>
        <source>도장 글꼴</source>
        <translation>印鑑のフォント</translation>
    </message>
    <message>
        <source>이 컴퓨터에 설치된 한글 글꼴은 모두 고를 수 있습니다. 새로 설치한 글꼴은 프로그램을 다시 켜면 나타납니다. 공식 인감 대신 쓸 수는 없습니다.</source>
        <translation>このコンピューターにインストールされたハングルフォントはすべて選べます。新しくインストールしたフォントはプログラムを再起動すると表示されます。公式の実印の代わりには使えません。</translation>
    </message>
    <message>
        <source>도장 미리 보기</source>
        <translation>印鑑のプレビュー</translation>
    </message>
    <message>
        <source>잉크</source>
        <translation>インク</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>지운 자리에 넣기</source>
        <translation>消した場所に入れる</translation>
    </message>
    <message>
        <source>넣을 위치 고르기</source>
        <translation>入れる位置を選ぶ</translation>
    </message>
</context>
<context>
    <name>SignaturePanel</name>
    <message>
        <source>아직 서명하지 않았습니다</source>
        <translation>まだ署名されていません</translation>
    </message>
    <message>
        <source>확인 중…</source>
        <translation>確認中…</translation>
    </message>
    <message>
        <source>서명이 손상되었거나 내용이 바뀌었습니다</source>
        <translation>署名が破損しているか、内容が変更されています</translation>
    </message>
    <message>
        <source>서명 후 문서가 수정되었습니다</source>
        <translation>署名後に文書が変更されました</translation>
    </message>
    <message>
        <source>유효한 서명 · 신뢰할 수 있는 인증서</source>
        <translation>有効な署名 · 信頼できる証明書</translation>
    </message>
    <message>
        <source>내용은 그대로입니다 · 자체 서명 인증서</source>
        <translation>内容は変更されていません · 自己署名証明書</translation>
    </message>
    <message>
        <source>내용은 그대로입니다 · 인증서를 확인할 수 없음</source>
        <translation>内容は変更されていません · 証明書を確認できません</translation>
    </message>
    <message>
        <source>빈 서명 칸</source>
        <translation>空の署名欄</translation>
    </message>
    <message>
        <source>서명자 알 수 없음</source>
        <translation>署名者不明</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>%1 ページ</translation>
    </message>
    <message>
        <source>인증서로 서명하기</source>
        <translation>証明書で署名</translation>
    </message>
    <message>
        <source>이 문서에는 디지털 서명이 없습니다</source>
        <translation>この文書にはデジタル署名がありません</translation>
    </message>
    <message>
        <source>서명 목록</source>
        <translation>署名の一覧</translation>
    </message>
    <message>
        <source>내용은 그대로입니다 · %1</source>
        <translation>内容は変更されていません · %1</translation>
    </message>
</context>
<context>
    <name>PanelMeasureSection</name>
    <message>
        <source>측정값</source>
        <translation>測定値</translation>
    </message>
    <message>
        <source>면적 %1 %2² · 둘레 %3 %2</source>
        <translation>面積 %1 %2² · 周囲長 %3 %2</translation>
    </message>
    <message>
        <source>길이 %1 %2</source>
        <translation>長さ %1 %2</translation>
    </message>
    <message>
        <source>축척: %1</source>
        <translation>縮尺: %1</translation>
    </message>
</context>
<context>
    <name>HeaderFooterDialog</name>
    <message>
        <source>머리글 / 바닥글</source>
        <translation>ヘッダー / フッター</translation>
    </message>
    <message>
        <source>{n} 쪽 번호 · {total} 전체 쪽 수 · {date} 오늘 날짜 · {file} 파일 이름 · {bates} 베이츠 번호</source>
        <translation>{n} ページ番号 · {total} 総ページ数 · {date} 今日の日付 · {file} ファイル名 · {bates} ベイツ番号</translation>
    </message>
    <message>
        <source>머리글/바닥글을 넣었습니다</source>
        <translation>ヘッダー/フッターを入れました</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>머리글 (위)</source>
        <translation>ヘッダー (上)</translation>
    </message>
    <message>
        <source>왼쪽</source>
        <translation>左</translation>
    </message>
    <message>
        <source>가운데</source>
        <translation>中央</translation>
    </message>
    <message>
        <source>오른쪽</source>
        <translation>右</translation>
    </message>
    <message>
        <source>바닥글 (아래)</source>
        <translation>フッター (下)</translation>
    </message>
    <message>
        <source>글자 크기</source>
        <translation>文字サイズ</translation>
    </message>
    <message>
        <source>시작 번호</source>
        <translation>開始番号</translation>
    </message>
    <message>
        <source>여백(pt)</source>
        <translation>余白(pt)</translation>
    </message>
    <message>
        <source>베이츠 접두어</source>
        <translation>ベイツ接頭辞</translation>
    </message>
    <message>
        <source>자릿수</source>
        <translation>桁数</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>모든 페이지에 넣기</source>
        <translation>すべてのページに入れる</translation>
    </message>
    <message>
        <source>비워 두면 넣지 않음</source>
        <translation>空欄なら入れません</translation>
    </message>
</context>
<context>
    <name>MeasureScaleDialog</name>
    <message>
        <source>측정 축척</source>
        <translation>測定縮尺</translation>
    </message>
    <message>
        <source>도면의 길이를 실제 길이로 바꿔 표시합니다. 길이·면적·둘레 측정에 함께 쓰입니다.</source>
        <translation>図面上の長さを実際の長さに換算して表示します。長さ・面積・周囲長の測定に使われます。</translation>
    </message>
    <message>
        <source>길이는 0보다 큰 숫자로 입력하세요</source>
        <translation>長さは 0 より大きい数値で入力してください</translation>
    </message>
    <message>
        <source>축척이 너무 크거나 작습니다. 도면 1 mm가 실제 0.000001 mm에서 1000 km 사이가 되게 입력하세요</source>
        <translation>縮尺が大きすぎるか小さすぎます。図面の 1 mm が実際の 0.000001 mm から 1000 km の間になるように入力してください</translation>
    </message>
    <message>
        <source>측정 축척: %1</source>
        <translation>測定縮尺: %1</translation>
    </message>
    <message>
        <source>측정 축척을 실제 크기로 되돌렸습니다</source>
        <translation>測定縮尺を実寸に戻しました</translation>
    </message>
    <message>
        <source>자주 쓰는 축척</source>
        <translation>よく使う縮尺</translation>
    </message>
    <message>
        <source>도면 길이 = 실제 길이</source>
        <translation>図面上の長さ = 実際の長さ</translation>
    </message>
    <message>
        <source>도면 길이</source>
        <translation>図面上の長さ</translation>
    </message>
    <message>
        <source>도면 길이 단위</source>
        <translation>図面上の長さの単位</translation>
    </message>
    <message>
        <source>실제 길이</source>
        <translation>実際の長さ</translation>
    </message>
    <message>
        <source>실제 길이 단위</source>
        <translation>実際の長さの単位</translation>
    </message>
    <message>
        <source>표시 단위</source>
        <translation>表示単位</translation>
    </message>
    <message>
        <source>자동 (실제 길이 단위)</source>
        <translation>自動 (実際の長さの単位)</translation>
    </message>
    <message>
        <source>현재 축척: %1</source>
        <translation>現在の縮尺: %1</translation>
    </message>
    <message>
        <source>현재 축척: 실제 크기 (1:1)</source>
        <translation>現在の縮尺: 実寸 (1:1)</translation>
    </message>
    <message>
        <source>초기화</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>적용</source>
        <translation>適用</translation>
    </message>
</context>
<context>
    <name>MetadataDialog</name>
    <message>
        <source>문서 속성</source>
        <translation>文書のプロパティ</translation>
    </message>
    <message>
        <source>%1 · %2쪽</source>
        <translation>%1 · %2ページ</translation>
    </message>
    <message>
        <source>문서 정보를 바꿨습니다. 저장하면 반영됩니다.</source>
        <translation>文書情報を変更しました。保存すると反映されます。</translation>
    </message>
    <message>
        <source>파일</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>크기</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>쪽 크기</source>
        <translation>ページサイズ</translation>
    </message>
    <message>
        <source>형식</source>
        <translation>形式</translation>
    </message>
    <message>
        <source>암호화</source>
        <translation>暗号化</translation>
    </message>
    <message>
        <source>없음</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>만든 프로그램</source>
        <translation>作成したプログラム</translation>
    </message>
    <message>
        <source>제목</source>
        <translation>タイトル</translation>
    </message>
    <message>
        <source>작성자</source>
        <translation>作成者</translation>
    </message>
    <message>
        <source>주제</source>
        <translation>サブジェクト</translation>
    </message>
    <message>
        <source>키워드</source>
        <translation>キーワード</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>적용</source>
        <translation>適用</translation>
    </message>
</context>
<context>
    <name>PageLabelsDialog</name>
    <message>
        <source>번호 없음 (접두어만)</source>
        <translation>番号なし (接頭辞のみ)</translation>
    </message>
    <message>
        <source>쪽 번호 체계</source>
        <translation>ページラベル</translation>
    </message>
    <message>
        <source>앞부분은 i, ii, 본문은 1, 2처럼 구간마다 쪽 번호 모양을 정합니다.</source>
        <translation>前付けは i、ii、本文は 1、2 のように、範囲ごとにページ番号の形式を決めます。</translation>
    </message>
    <message>
        <source>시작 쪽이 같은 구간이 있습니다.</source>
        <translation>開始ページが同じ範囲があります。</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>쪽 번호 체계를 바꿨습니다</source>
        <translation>ページラベルを変更しました</translation>
    </message>
    <message>
        <source>쪽 번호 체계를 지웠습니다</source>
        <translation>ページラベルを削除しました</translation>
    </message>
    <message>
        <source>구간이 너무 많아 여기서 고칠 수 없습니다. 모두 지운 뒤 다시 정하세요.</source>
        <translation>範囲が多すぎるため、ここでは編集できません。すべて削除してから設定し直してください。</translation>
    </message>
    <message>
        <source>시작 쪽</source>
        <translation>開始ページ</translation>
    </message>
    <message>
        <source>모양</source>
        <translation>形式</translation>
    </message>
    <message>
        <source>접두어</source>
        <translation>接頭辞</translation>
    </message>
    <message>
        <source>시작 번호</source>
        <translation>開始番号</translation>
    </message>
    <message>
        <source>예: A-</source>
        <translation>例: A-</translation>
    </message>
    <message>
        <source>구간 삭제</source>
        <translation>範囲を削除</translation>
    </message>
    <message>
        <source>구간 추가</source>
        <translation>範囲を追加</translation>
    </message>
    <message>
        <source>미리 보기</source>
        <translation>プレビュー</translation>
    </message>
    <message>
        <source>모두 지우기</source>
        <translation>すべて削除</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>적용</source>
        <translation>適用</translation>
    </message>
</context>
<context>
    <name>PageNumberDialog</name>
    <message>
        <source>페이지 번호</source>
        <translation>ページ番号</translation>
    </message>
    <message>
        <source>모든 페이지에 번호를 넣습니다.</source>
        <translation>すべてのページに番号を入れます。</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>형식</source>
        <translation>形式</translation>
    </message>
    <message>
        <source>{n}쪽</source>
        <translation>{n} ページ</translation>
    </message>
    <message>
        <source>위치</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>위 왼쪽</source>
        <translation>上 左</translation>
    </message>
    <message>
        <source>위 가운데</source>
        <translation>上 中央</translation>
    </message>
    <message>
        <source>위 오른쪽</source>
        <translation>上 右</translation>
    </message>
    <message>
        <source>아래 왼쪽</source>
        <translation>下 左</translation>
    </message>
    <message>
        <source>아래 가운데</source>
        <translation>下 中央</translation>
    </message>
    <message>
        <source>아래 오른쪽</source>
        <translation>下 右</translation>
    </message>
    <message>
        <source>시작 번호</source>
        <translation>開始番号</translation>
    </message>
    <message>
        <source>글자 크기</source>
        <translation>文字サイズ</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>넣기</source>
        <translation>挿入</translation>
    </message>
</context>
<context>
    <name>SaveOptionsDialog</name>
    <message>
        <source>가볍게</source>
        <translation>軽め</translation>
    </message>
    <message>
        <source>화질을 유지하며 정리만 합니다 (이미지 그대로)</source>
        <translation>画質を保ったまま整理のみ行います (画像はそのまま)</translation>
    </message>
    <message>
        <source>권장</source>
        <translation>推奨</translation>
    </message>
    <message>
        <source>화면과 일반 인쇄에 충분합니다 (150 dpi)</source>
        <translation>画面表示と一般的な印刷に十分です (150 dpi)</translation>
    </message>
    <message>
        <source>추천</source>
        <translation>おすすめ</translation>
    </message>
    <message>
        <source>최대 압축</source>
        <translation>最大圧縮</translation>
    </message>
    <message>
        <source>이메일 첨부용으로 가장 작게 (96 dpi)</source>
        <translation>メール添付用に最小 (96 dpi)</translation>
    </message>
    <message>
        <source>암호로 보호</source>
        <translation>パスワードで保護</translation>
    </message>
    <message>
        <source>용량 줄이기</source>
        <translation>ファイルサイズを減らす</translation>
    </message>
    <message>
        <source>AES-256으로 암호화합니다. 암호를 잊으면 문서를 열 수 없습니다.</source>
        <translation>AES-256 で暗号化します。パスワードを忘れると文書を開けなくなります。</translation>
    </message>
    <message>
        <source>현재 %1 · 이미지 해상도를 낮추고 중복 데이터를 정리합니다.</source>
        <translation>現在 %1 · 画像の解像度を下げ、重複したデータを整理します。</translation>
    </message>
    <message>
        <source>_보호</source>
        <translation>_保護</translation>
    </message>
    <message>
        <source>_압축</source>
        <translation>_圧縮</translation>
    </message>
    <message>
        <source>문서를 열 때 필요한 암호</source>
        <translation>文書を開くときに必要なパスワード</translation>
    </message>
    <message>
        <source>암호 확인</source>
        <translation>パスワードの確認</translation>
    </message>
    <message>
        <source>두 암호가 다릅니다</source>
        <translation>パスワードが一致しません</translation>
    </message>
    <message>
        <source>허용할 작업</source>
        <translation>許可する操作</translation>
    </message>
    <message>
        <source>인쇄</source>
        <translation>印刷</translation>
    </message>
    <message>
        <source>텍스트 복사</source>
        <translation>テキストのコピー</translation>
    </message>
    <message>
        <source>편집과 주석</source>
        <translation>編集と注釈</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>암호 걸고 저장…</source>
        <translation>パスワードを付けて保存…</translation>
    </message>
    <message>
        <source>압축해서 저장…</source>
        <translation>圧縮して保存…</translation>
    </message>
    <message>
        <source>이 문서의 서명은 새로 쓰는 사본에서 무효가 되므로 사본에서는 지웁니다. 원본 파일의 서명은 그대로 남습니다.</source>
        <translation>新しく書き出すコピーではこの文書の署名が無効になるため、コピーからは削除します。元のファイルの署名はそのまま残ります。</translation>
    </message>
    <message>
        <source>서명을 지우고 암호 걸고 저장…</source>
        <translation>署名を削除してパスワード付きで保存…</translation>
    </message>
    <message>
        <source>서명을 지우고 압축해서 저장…</source>
        <translation>署名を削除して圧縮保存…</translation>
    </message>
</context>
<context>
    <name>WatermarkDialog</name>
    <message>
        <source>워터마크</source>
        <translation>透かし</translation>
    </message>
    <message>
        <source>모든 페이지 가운데에 글자를 비스듬히 넣습니다.</source>
        <translation>すべてのページの中央に文字を斜めに入れます。</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>대외비</source>
        <translation>社外秘</translation>
    </message>
    <message>
        <source>워터마크 문구</source>
        <translation>透かしの文字</translation>
    </message>
    <message>
        <source>색상</source>
        <translation>色</translation>
    </message>
    <message>
        <source>크기</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>불투명도</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>각도</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>미리 보기</source>
        <translation>プレビュー</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>모든 페이지에 넣기</source>
        <translation>すべてのページに入れる</translation>
    </message>
</context>
<context>
    <name>PdfTools</name>
    <message>
        <source>파일을 저장할 수 없습니다: %1</source>
        <translation>ファイルを保存できません: %1</translation>
    </message>
    <message>
        <source>_처리</source>
        <translation>_処理済み</translation>
    </message>
    <message>
        <source>일괄 처리 중</source>
        <translation>一括処理中</translation>
    </message>
    <message>
        <source> (암호)</source>
        <translation> (パスワード)</translation>
    </message>
    <message numerus="yes">
        <source>취소했습니다. (%n개 완료)</source>
        <translation>
            <numerusform>キャンセルしました。(%n 件完了)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>취소했습니다. 이미 만든 이미지 파일 %n개를 지웠습니다.</source>
        <extracomment>A cancelled export of pages as pictures; n: the pictures it had written and removed again.</extracomment>
        <translation>
            <numerusform>キャンセルしました。作成済みの画像ファイル %n 個を削除しました。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n개 파일을 처리했습니다.</source>
        <translation>
            <numerusform>%n 個のファイルを処理しました。</numerusform>
        </translation>
    </message>
    <message>
        <source> 처리하지 못한 파일: %1</source>
        <translation> 処理できなかったファイル: %1</translation>
    </message>
    <message>
        <source>이미지 추출 중</source>
        <translation>画像を抽出中</translation>
    </message>
    <message>
        <source>문서를 닫아서 작업을 멈췄습니다.</source>
        <translation>文書が閉じられたため、処理を停止しました。</translation>
    </message>
    <message>
        <source>%1 / %2쪽</source>
        <translation>%1 / %2 ページ</translation>
    </message>
    <message>
        <source>취소했습니다.</source>
        <translation>キャンセルしました。</translation>
    </message>
    <message>
        <source>문서에 추출할 이미지가 없습니다.</source>
        <translation>文書に抽出できる画像がありません。</translation>
    </message>
    <message numerus="yes">
        <source>이미지 %n개를 저장했습니다.</source>
        <translation>
            <numerusform>%n 個の画像を保存しました。</numerusform>
        </translation>
    </message>
    <message>
        <source>파일의 개체 목록(상호 참조 표)이 손상되어 파일 전체를 훑어서 읽었습니다</source>
        <translation>ファイルのオブジェクト一覧 (相互参照表) が壊れていたため、ファイル全体を走査して読み込みました</translation>
    </message>
    <message>
        <source>쪽 구조에 순환 참조가 있어 무시했습니다</source>
        <translation>ページ構造の循環参照を無視しました</translation>
    </message>
    <message>
        <source>쪽 구조가 너무 깊게 중첩되어 일부를 건너뛰었습니다</source>
        <translation>ページ構造の入れ子が深すぎるため、一部をスキップしました</translation>
    </message>
    <message>
        <source>쪽이 너무 많아 나머지 쪽을 건너뛰었습니다</source>
        <translation>ページが多すぎるため、残りのページをスキップしました</translation>
    </message>
    <message>
        <source>%1쪽을 읽을 수 없습니다</source>
        <translation>%1 ページを読み込めません</translation>
    </message>
    <message>
        <source>%1쪽의 내용 일부를 읽지 못해 건너뛰었습니다</source>
        <translation>%1 ページの内容の一部を読み込めなかったため、スキップしました</translation>
    </message>
    <message>
        <source>%1쪽의 내용에 문제가 있습니다</source>
        <translation>%1 ページの内容に問題があります</translation>
    </message>
    <message>
        <source>데이터 개체 %1을(를) 읽지 못했습니다</source>
        <translation>データオブジェクト %1 を読み込めませんでした</translation>
    </message>
    <message>
        <source>개체 %1을(를) 읽지 못했습니다</source>
        <translation>オブジェクト %1 を読み込めませんでした</translation>
    </message>
    <message>
        <source>%1쪽에 문제가 있습니다</source>
        <translation>%1 ページに問題があります</translation>
    </message>
    <message>
        <source>문서를 검사하는 중</source>
        <translation>文書を検査中</translation>
    </message>
    <message>
        <source>문제를 찾지 못했습니다.</source>
        <translation>問題は見つかりませんでした。</translation>
    </message>
    <message numerus="yes">
        <source>검사를 마쳤습니다. 발견한 문제 %n개</source>
        <translation>
            <numerusform>検査が終わりました。見つかった問題: %n 件</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: 암호가 걸린 파일입니다. 먼저 암호를 해제하세요.</source>
        <translation>%1: パスワードで保護されたファイルです。先にパスワードを解除してください。</translation>
    </message>
    <message>
        <source>%1: 이미지를 읽을 수 없습니다 (%2)</source>
        <translation>%1: 画像を読み込めません (%2)</translation>
    </message>
    <message>
        <source>%1 추가 중</source>
        <translation>%1 を追加中</translation>
    </message>
    <message>
        <source>%1 넣는 중</source>
        <translation>%1 を挿入中</translation>
    </message>
    <message>
        <source>저장 중</source>
        <translation>保存中</translation>
    </message>
    <message numerus="yes">
        <source>%n개 파일을 합쳤습니다.</source>
        <translation>
            <numerusform>%n 個のファイルを結合しました。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>이미지 %n장으로 PDF를 만들었습니다.</source>
        <translation>
            <numerusform>%n 枚の画像から PDF を作成しました。</numerusform>
        </translation>
    </message>
    <message>
        <source>파일 합치는 중</source>
        <translation>ファイルを結合中</translation>
    </message>
    <message>
        <source>PDF 만드는 중</source>
        <translation>PDF を作成中</translation>
    </message>
    <message>
        <source>임시 폴더를 만들 수 없습니다: %1</source>
        <translation>一時フォルダーを作成できません: %1</translation>
    </message>
    <message>
        <source>나누는 중</source>
        <translation>分割中</translation>
    </message>
    <message>
        <source>%1–%2쪽</source>
        <translation>%1–%2 ページ</translation>
    </message>
    <message numerus="yes">
        <source>%n개 파일로 나눴습니다.</source>
        <translation>
            <numerusform>%n 個のファイルに分割しました。</numerusform>
        </translation>
    </message>
    <message>
        <source>용량 기준으로 나누는 중</source>
        <translation>サイズ基準で分割中</translation>
    </message>
    <message>
        <source>%1쪽부터</source>
        <translation>%1 ページから</translation>
    </message>
    <message numerus="yes">
        <source>%1MB 이하로 %n개 파일로 나눴습니다.</source>
        <translation>
            <numerusform>%1MB 以下の %n 個のファイルに分割しました。</numerusform>
        </translation>
    </message>
    <message>
        <source> (한 쪽만으로 용량을 넘는 쪽은 따로 저장했습니다)</source>
        <translation> (1 ページだけで上限を超えるページは別に保存しました)</translation>
    </message>
    <message>
        <source>책갈피로 나누는 중</source>
        <translation>しおりで分割中</translation>
    </message>
    <message>
        <source>나눌 기준이 되는 책갈피(목차)가 2개 이상 필요합니다. &apos;목차 자동 만들기&apos;를 먼저 해 보세요.</source>
        <translation>分割の基準となるしおり (目次) が 2 つ以上必要です。先に「目次を自動作成」をお試しください。</translation>
    </message>
    <message>
        <source>앞부분</source>
        <translation>冒頭</translation>
    </message>
    <message numerus="yes">
        <source>책갈피 기준으로 %n개 파일로 나눴습니다.</source>
        <translation>
            <numerusform>しおりを基準に %n 個のファイルに分割しました。</numerusform>
        </translation>
    </message>
    <message>
        <source>스캔을 보정하는 중입니다…</source>
        <translation>スキャンを補正しています…</translation>
    </message>
    <message numerus="yes">
        <source>%n개 쪽을 보정했습니다</source>
        <translation>
            <numerusform>%nページを補正しました</numerusform>
        </translation>
    </message>
    <message>
        <source>편집이 끝난 뒤 다시 시도하세요.</source>
        <translation>編集が終わってからもう一度お試しください。</translation>
    </message>
    <message>
        <source>글자 인식(OCR) 중</source>
        <translation>文字を認識しています (OCR)</translation>
    </message>
    <message>
        <source>변환 중</source>
        <translation>変換しています</translation>
    </message>
    <message>
        <source>글자 인식 데이터가 설치되어 있지 않습니다.</source>
        <translation>文字認識データがインストールされていません。</translation>
    </message>
    <message>
        <source>지원하지 않는 형식입니다: %1</source>
        <translation>サポートされていない形式です: %1</translation>
    </message>
    <message>
        <source>변환을 마쳤습니다.</source>
        <translation>変換が完了しました。</translation>
    </message>
    <message>
        <source>표를 Excel로 내보내는 중</source>
        <translation>表を Excel に書き出しています</translation>
    </message>
    <message numerus="yes">
        <source>시트 %n개로 Excel 파일을 만들었습니다.</source>
        <translation>
            <numerusform>%n 枚のシートで Excel ファイルを作成しました。</numerusform>
        </translation>
    </message>
    <message>
        <source>PowerPoint로 변환 중</source>
        <translation>PowerPoint に変換しています</translation>
    </message>
    <message numerus="yes">
        <source>슬라이드 %n장으로 PowerPoint 파일을 만들었습니다.</source>
        <translation>
            <numerusform>%n 枚のスライドで PowerPoint ファイルを作成しました。</numerusform>
        </translation>
    </message>
    <message>
        <source>글자를 아웃라인으로 바꾸는 중</source>
        <translation>文字をアウトラインに変換しています</translation>
    </message>
    <message>
        <source>인쇄용 PDF를 만들었습니다. 글꼴 없이도 어디서나 똑같이 보입니다.</source>
        <translation>印刷用 PDF を作成しました。フォントがなくてもどこでも同じように表示されます。</translation>
    </message>
    <message>
        <source>열려 있는 원본 파일에는 쓸 수 없습니다. 다른 이름을 고르세요.</source>
        <translation>開いている元のファイルには書き込めません。別の名前を選んでください。</translation>
    </message>
    <message>
        <source>PDF/A로 변환하는 중</source>
        <translation>PDF/A に変換しています</translation>
    </message>
    <message>
        <source>글꼴과 색 정보를 넣는 중</source>
        <translation>フォントと色の情報を埋め込んでいます</translation>
    </message>
    <message>
        <source>PDF/A로 변환하지 못했습니다.
%1</source>
        <translation>PDF/A に変換できませんでした。
%1</translation>
    </message>
    <message>
        <source>PDF/A-2b 보관용 사본을 만들었습니다. 글꼴과 색 정보가 파일 안에 들어 있습니다.</source>
        <translation>PDF/A-2b の保存用コピーを作成しました。フォントと色の情報はファイル内に含まれています。</translation>
    </message>
    <message>
        <source>쪽 구조에는 %1쪽이 있다고 되어 있지만 그보다 적게 찾아 나머지는 빈 쪽으로 채웠습니다</source>
        <translation>ページ構造には %1 ページあるとされていますが、それより少ししか見つからなかったため、残りは空白ページで補いました</translation>
    </message>
</context>
<context>
    <name>ProgressDialog</name>
    <message>
        <source>처리 중</source>
        <translation>処理中</translation>
    </message>
    <message>
        <source>다른 문서는 계속 볼 수 있습니다.</source>
        <translation>ほかの文書は引き続き表示できます。</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>OcrResultDialog</name>
    <message>
        <source>인식한 글자</source>
        <translation>認識した文字</translation>
    </message>
    <message>
        <source>그림에서 읽어 낸 글자입니다. 고친 뒤 복사할 수 있습니다.</source>
        <translation>画像から読み取った文字です。修正してからコピーできます。</translation>
    </message>
    <message>
        <source>인식한 글자를 복사했습니다</source>
        <translation>認識した文字をコピーしました</translation>
    </message>
    <message>
        <source>%1자 · 인식이 틀린 곳이 있을 수 있으니 확인해 주세요.</source>
        <translation>%1文字 · 認識に誤りがある場合がありますので、確認してください。</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>모두 복사</source>
        <translation>すべてコピー</translation>
    </message>
</context>
<context>
    <name>PictureBanner</name>
    <message>
        <source>사진·스캔으로 된 쪽입니다</source>
        <translation>写真・スキャンのページです</translation>
    </message>
    <message>
        <source>이미지로 된 쪽이라 글자를 선택할 수 없습니다</source>
        <translation>画像のページのため文字を選択できません</translation>
    </message>
    <message>
        <source>영역 글자 인식</source>
        <translation>領域の文字認識</translation>
    </message>
    <message>
        <source>인식 중…</source>
        <translation>認識中…</translation>
    </message>
    <message>
        <source>이 쪽 글자 읽기</source>
        <translation>このページの文字を読み取る</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>글자 고치기</source>
        <translation>文字を修正</translation>
    </message>
    <message>
        <source>고칠 글자를 드래그해서 감싸 주세요</source>
        <translation>修正する文字をドラッグして囲んでください</translation>
    </message>
</context>
<context>
    <name>ImageTextDialog</name>
    <message>
        <source>아주 가늘게</source>
        <translation>極細</translation>
    </message>
    <message>
        <source>가늘게</source>
        <translation>細め</translation>
    </message>
    <message>
        <source>보통</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>굵게</source>
        <translation>太め</translation>
    </message>
    <message>
        <source>아주 굵게</source>
        <translation>極太</translation>
    </message>
    <message>
        <source>고쳤습니다. 고친 글자를 다시 클릭하면 옮기거나 또 고칠 수 있습니다</source>
        <translation>修正しました。修正した文字をもう一度クリックすると、移動や再修正ができます</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>이미지 글자 고치기</source>
        <translation>画像内の文字を修正</translation>
    </message>
    <message>
        <source>문서 위의 새 글자를 마우스로 끌어 옮길 수 있습니다. 바꾸는 대로 바로 보입니다.</source>
        <translation>文書上の新しい文字はマウスでドラッグして移動できます。変更はすぐに表示されます。</translation>
    </message>
    <message>
        <source>고칠 글자</source>
        <translation>修正する文字</translation>
    </message>
    <message>
        <source>모두 지우고 새로 쓰기</source>
        <translation>すべて消して書き直す</translation>
    </message>
    <message>
        <source>문서에서 바로 보기</source>
        <translation>文書上でプレビュー</translation>
    </message>
    <message>
        <source>Ctrl+휠로 확대해서 확인하세요</source>
        <translation>Ctrl+ホイールで拡大して確認してください</translation>
    </message>
    <message>
        <source>무늬나 사진 위의 글자는 </source>
        <translation>模様や写真の上の文字には </translation>
    </message>
    <message>
        <source>주변에 맞춰 채우기</source>
        <translation>周囲に合わせて塗る</translation>
    </message>
    <message>
        <source>를 써 보세요. 적용 후 되돌리기(Ctrl+Z)로 원래대로 돌릴 수 있습니다.</source>
        <translation> を試してください。適用後も元に戻す（Ctrl+Z）で元の状態に戻せます。</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>적용 (Ctrl+Enter)</source>
        <translation>適用 (Ctrl+Enter)</translation>
    </message>
</context>
<context>
    <name>ImageTextStyle</name>
    <message>
        <source>글꼴</source>
        <translation>フォント</translation>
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
        <translation>サイズ</translation>
    </message>
    <message>
        <source>작게</source>
        <translation>小さく</translation>
    </message>
    <message>
        <source>크게</source>
        <translation>大きく</translation>
    </message>
    <message>
        <source>굵기</source>
        <translation>太さ</translation>
    </message>
    <message>
        <source>기울임</source>
        <translation>斜体</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>下線</translation>
    </message>
    <message>
        <source>글자색</source>
        <translation>文字色</translation>
    </message>
    <message>
        <source>색 고르기</source>
        <translation>色を選ぶ</translation>
    </message>
    <message>
        <source>문서에서 글자색 가져오기 (스포이드)</source>
        <translation>文書から文字色を取得 (スポイト)</translation>
    </message>
    <message>
        <source>원래 글자색으로</source>
        <translation>元の文字色に戻す</translation>
    </message>
    <message>
        <source>배경</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>덮을 색 고르기</source>
        <translation>覆う色を選ぶ</translation>
    </message>
    <message>
        <source>문서에서 배경색 가져오기 (스포이드)</source>
        <translation>文書から背景色を取得 (スポイト)</translation>
    </message>
    <message>
        <source>덮는 방식</source>
        <translation>覆い方</translation>
    </message>
    <message>
        <source>단색</source>
        <translation>単色</translation>
    </message>
    <message>
        <source>주변에 맞춰 채우기</source>
        <translation>周囲に合わせて塗る</translation>
    </message>
    <message>
        <source>그라데이션·사진 배경에 자연스럽게</source>
        <translation>グラデーション・写真の背景に自然になじみます</translation>
    </message>
    <message>
        <source>깨끗한 단색 배경에 알맞음</source>
        <translation>きれいな単色の背景に最適</translation>
    </message>
    <message>
        <source>더 다듬기 (정렬 · 자간 · 장평 · 흐리게 · 위치)</source>
        <translation>さらに調整 (配置 · 字間 · 長体 · ぼかし · 位置)</translation>
    </message>
    <message>
        <source>정렬</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>왼쪽 맞춤</source>
        <translation>左揃え</translation>
    </message>
    <message>
        <source>가운데 맞춤 (원래 자리 기준)</source>
        <translation>中央揃え (元の位置基準)</translation>
    </message>
    <message>
        <source>오른쪽 맞춤</source>
        <translation>右揃え</translation>
    </message>
    <message>
        <source>위치</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>왼쪽으로 (Alt+←)</source>
        <translation>左へ (Alt+←)</translation>
    </message>
    <message>
        <source>위로 (Alt+↑)</source>
        <translation>上へ (Alt+↑)</translation>
    </message>
    <message>
        <source>아래로 (Alt+↓)</source>
        <translation>下へ (Alt+↓)</translation>
    </message>
    <message>
        <source>오른쪽으로 (Alt+→)</source>
        <translation>右へ (Alt+→)</translation>
    </message>
    <message>
        <source>원래 위치로</source>
        <translation>元の位置に戻す</translation>
    </message>
    <message>
        <source>자간</source>
        <translation>字間</translation>
    </message>
    <message>
        <source>장평</source>
        <translation>長体</translation>
    </message>
    <message>
        <source>진하기</source>
        <translation>濃さ</translation>
    </message>
    <message>
        <source>번짐</source>
        <translation>にじみ</translation>
    </message>
    <message>
        <source>%1pt</source>
        <translation>%1pt</translation>
    </message>
    <message>
        <source>없음</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>번짐을 쓰면 새 글자가 그림으로 들어가 글자 검색·복사는 되지 않습니다.</source>
        <translation>にじみを使うと新しい文字は画像として入るため、文字の検索・コピーはできません。</translation>
    </message>
</context>
<context>
    <name>ImageTextOverlay</name>
    <message>
        <source>끌어서 옮기기 · Shift: 한 방향으로만 · Alt+방향키: 미세 이동</source>
        <translation>ドラッグで移動 · Shift: 一方向のみ · Alt+矢印キー: 微調整</translation>
    </message>
    <message>
        <source>글자색으로 쓸 곳을 클릭하세요 · Esc 취소</source>
        <translation>文字色にする場所をクリックしてください · Esc でキャンセル</translation>
    </message>
    <message>
        <source>배경색으로 쓸 곳을 클릭하세요 · Esc 취소</source>
        <translation>背景色にする場所をクリックしてください · Esc でキャンセル</translation>
    </message>
</context>
<context>
    <name>RecoveryManager</name>
    <message>
        <source>복구 정보를 찾을 수 없습니다.</source>
        <translation>復元情報が見つかりません。</translation>
    </message>
    <message>
        <source>다른 창에서 이미 열린 복구 문서입니다.</source>
        <translation>この復元文書は別のウィンドウですでに開かれています。</translation>
    </message>
    <message>
        <source>&apos;%1&apos;을(를) 복구하지 못했습니다.
%2</source>
        <translation>&apos;%1&apos;を復元できませんでした。
%2</translation>
    </message>
</context>
<context>
    <name>RepairDialog</name>
    <message numerus="yes">
        <source>파일 구조가 손상되어 읽으면서 복구했습니다. 문제 %n개</source>
        <translation>
            <numerusform>ファイル構造が破損していたため、読み込みながら修復しました。問題 %n 件</numerusform>
        </translation>
    </message>
    <message>
        <source>문제를 찾지 못했습니다. 이 문서는 정상입니다.</source>
        <translation>問題は見つかりませんでした。この文書は正常です。</translation>
    </message>
    <message numerus="yes">
        <source>읽으면서 처리한 문제 %n개</source>
        <translation>
            <numerusform>読み込みながら処理した問題 %n 件</numerusform>
        </translation>
    </message>
    <message>
        <source>복구한 문서 저장</source>
        <translation>修復した文書を保存</translation>
    </message>
    <message>
        <source>PDF 검사·복구</source>
        <translation>PDF の検査・修復</translation>
    </message>
    <message>
        <source>_복구</source>
        <translation>_修復</translation>
    </message>
    <message>
        <source>다른 작업이 끝난 뒤 다시 시도하세요.</source>
        <translation>ほかの処理が終わってから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>모든 개체와 쪽을 읽는 중입니다…</source>
        <translation>すべてのオブジェクトとページを読み込んでいます…</translation>
    </message>
    <message>
        <source>%1쪽 · 개체 %2개</source>
        <translation>%1 ページ · オブジェクト %2 個</translation>
    </message>
    <message>
        <source>&apos;복구해서 저장&apos;은 문서를 처음부터 다시 써서 깨진 구조와 쓰이지 않는 개체를 정리한 사본을 만듭니다. 화면에 보이는 내용(편집 포함)이 그대로 저장됩니다.</source>
        <translation>「修復して保存」は文書を最初から書き直し、壊れた構造と使われていないオブジェクトを取り除いたコピーを作ります。画面に表示されている内容（編集を含む）はそのまま保存されます。</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>복구해서 저장</source>
        <translation>修復して保存</translation>
    </message>
</context>
<context>
    <name>RecoveryDialog</name>
    <message>
        <source>복구할 수 있는 문서가 있습니다</source>
        <translation>復元できる文書があります</translation>
    </message>
    <message>
        <source>Kestrel가 정상적으로 종료되지 않았습니다. 자동 저장된 편집 내용을 되살릴 수 있습니다.</source>
        <translation>Kestrel が正常に終了しませんでした。自動保存された編集内容を復元できます。</translation>
    </message>
    <message>
        <source>암호가 맞지 않습니다.</source>
        <translation>パスワードが正しくありません。</translation>
    </message>
    <message>
        <source>복구했습니다. 저장하면 원래 파일에 반영됩니다.</source>
        <translation>復元しました。保存すると元のファイルに反映されます。</translation>
    </message>
    <message>
        <source>%1에 자동 저장 · %2쪽 · %3</source>
        <translation>%1 に自動保存 · %2 ページ · %3</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>%1 삭제</source>
        <translation>%1 を削除</translation>
    </message>
    <message>
        <source>복구</source>
        <translation>復元</translation>
    </message>
    <message>
        <source>%1 복구</source>
        <translation>%1 を復元</translation>
    </message>
    <message>
        <source>이 문서의 암호</source>
        <translation>この文書のパスワード</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>나중에 결정하려면 닫으세요. 다음에 시작할 때 다시 묻습니다.</source>
        <translation>後で決める場合は閉じてください。次回の起動時にもう一度確認します。</translation>
    </message>
    <message>
        <source>모두 삭제</source>
        <translation>すべて削除</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>AudioOut</name>
    <message>
        <source>소리를 낼 장치를 열 수 없습니다</source>
        <translation>音声デバイスを開けません</translation>
    </message>
</context>
<context>
    <name>ReadAloud</name>
    <message>
        <source>시스템 음성을 사용할 수 없습니다.</source>
        <translation>システム音声を使用できません。</translation>
    </message>
    <message>
        <source>시스템 음성으로 읽지 못했습니다.</source>
        <translation>システム音声で読み上げられませんでした。</translation>
    </message>
    <message>
        <source>AI 음성 파일이 손상되었습니다. 설정에서 음성을 지우고 다시 받아 주세요.</source>
        <translation>AI音声ファイルが破損しています。設定で音声を削除してから、もう一度ダウンロードしてください。</translation>
    </message>
    <message>
        <source>AI 음성 엔진을 불러오지 못했습니다.</source>
        <translation>AI音声エンジンを読み込めませんでした。</translation>
    </message>
    <message>
        <source>AI 음성 엔진의 버전이 맞지 않습니다.</source>
        <translation>AI音声エンジンのバージョンが一致しません。</translation>
    </message>
    <message>
        <source>이 문장을 읽지 못했습니다.</source>
        <translation>この文を読み上げられませんでした。</translation>
    </message>
    <message>
        <source>안녕하세요. 이 목소리로 문서를 읽어 드릴게요.</source>
        <translation>こんにちは。この声で文書を読み上げます。</translation>
    </message>
    <message>
        <source>읽을 글자가 없습니다 (스캔 문서는 먼저 글자 인식을 해 주세요)</source>
        <translation>読み上げる文字がありません（スキャン文書は先に文字認識を行ってください）</translation>
    </message>
    <message>
        <source>글자가 없는 쪽은 건너뜁니다 (스캔 문서는 먼저 글자 인식을 해 주세요)</source>
        <translation>文字のないページは飛ばします（スキャン文書は先に文字認識を行ってください）</translation>
    </message>
    <message>
        <source>시스템 음성으로 이어서 읽습니다.</source>
        <translation>システム音声で読み上げを続けます。</translation>
    </message>
    <message>
        <source>여성 1</source>
        <translation>女性 1</translation>
    </message>
    <message>
        <source>여성 2</source>
        <translation>女性 2</translation>
    </message>
    <message>
        <source>여성 3</source>
        <translation>女性 3</translation>
    </message>
    <message>
        <source>여성 4</source>
        <translation>女性 4</translation>
    </message>
    <message>
        <source>여성 5</source>
        <translation>女性 5</translation>
    </message>
    <message>
        <source>남성 1</source>
        <translation>男性 1</translation>
    </message>
    <message>
        <source>남성 2</source>
        <translation>男性 2</translation>
    </message>
    <message>
        <source>남성 3</source>
        <translation>男性 3</translation>
    </message>
    <message>
        <source>남성 4</source>
        <translation>男性 4</translation>
    </message>
    <message>
        <source>남성 5</source>
        <translation>男性 5</translation>
    </message>
</context>
<context>
    <name>TarBz2</name>
    <message>
        <source>압축 파일을 열 수 없습니다: %1</source>
        <translation>アーカイブを開けません: %1</translation>
    </message>
    <message>
        <source>압축을 풀 준비를 하지 못했습니다.</source>
        <translation>展開の準備ができませんでした。</translation>
    </message>
    <message>
        <source>압축 파일 형식이 올바르지 않습니다.</source>
        <translation>アーカイブの形式が正しくありません。</translation>
    </message>
    <message>
        <source>압축 파일이 손상되었습니다 (bzip2 오류 %1).</source>
        <translation>アーカイブが破損しています (bzip2 エラー %1)。</translation>
    </message>
    <message>
        <source>파일을 쓸 수 없습니다: %1</source>
        <translation>ファイルに書き込めません: %1</translation>
    </message>
    <message>
        <source>압축 파일이 끝까지 읽히지 않았습니다.</source>
        <translation>アーカイブを最後まで読み取れませんでした。</translation>
    </message>
</context>
<context>
    <name>ReadingBar</name>
    <message>
        <source>이전 문장</source>
        <translation>前の文</translation>
    </message>
    <message>
        <source>이어 읽기 (F9)</source>
        <translation>続きを読む (F9)</translation>
    </message>
    <message>
        <source>잠시 멈춤 (F9)</source>
        <translation>一時停止 (F9)</translation>
    </message>
    <message>
        <source>다음 문장</source>
        <translation>次の文</translation>
    </message>
    <message>
        <source>읽는 속도</source>
        <translation>読む速さ</translation>
    </message>
    <message>
        <source>배</source>
        <translation>倍</translation>
    </message>
    <message>
        <source>목소리</source>
        <translation>声</translation>
    </message>
    <message>
        <source>준비 중…</source>
        <translation>準備中…</translation>
    </message>
    <message>
        <source>%1쪽 · %2 / %3 문장</source>
        <translation>%1ページ · %2 / %3 文</translation>
    </message>
    <message>
        <source>시스템 음성</source>
        <translation>システム音声</translation>
    </message>
    <message>
        <source>읽기 끝내기</source>
        <translation>読み上げを終了</translation>
    </message>
</context>
<context>
    <name>VoicePack</name>
    <message>
        <source>음성 파일을 저장할 수 없습니다: %1</source>
        <translation>音声ファイルを保存できません: %1</translation>
    </message>
    <message>
        <source>설치를 마쳤습니다</source>
        <translation>インストールが完了しました</translation>
    </message>
    <message>
        <source>음성 파일의 내용이 예상과 다릅니다.</source>
        <translation>音声ファイルの内容が想定と異なります。</translation>
    </message>
    <message>
        <source>받는 중 %1 / %2 MB</source>
        <translation>ダウンロード中 %1 / %2 MB</translation>
    </message>
    <message>
        <source>음성 파일을 받지 못했습니다. 인터넷 연결을 확인하세요. (%1)</source>
        <translation>音声をダウンロードできませんでした。インターネット接続を確認してください。(%1)</translation>
    </message>
    <message>
        <source>받은 음성 파일이 손상되었거나 원본과 다릅니다. 다시 시도해 주세요.</source>
        <translation>ダウンロードした音声ファイルが破損しているか、元のファイルと異なります。もう一度お試しください。</translation>
    </message>
    <message>
        <source>설치하는 중…</source>
        <translation>インストール中…</translation>
    </message>
    <message>
        <source>음성 파일의 압축을 풀지 못했습니다. (%1)</source>
        <translation>音声ファイルを展開できませんでした。(%1)</translation>
    </message>
    <message>
        <source>취소했습니다</source>
        <translation>キャンセルしました</translation>
    </message>
</context>
<context>
    <name>VoiceDialog</name>
    <message>
        <source>더 자연스러운 AI 음성으로 읽을까요?</source>
        <translation>より自然な AI 音声で読み上げますか?</translation>
    </message>
    <message>
        <source>사람처럼 읽어 주는 음성을 한 번만 받으면 인터넷 없이 계속 쓸 수 있습니다.</source>
        <translation>人のように読み上げる音声を一度ダウンロードすれば、その後はインターネットなしで使えます。</translation>
    </message>
    <message>
        <source>AI 음성을 설치했습니다</source>
        <translation>AI 音声をインストールしました</translation>
    </message>
    <message>
        <source>미리 듣기</source>
        <translation>試聴</translation>
    </message>
    <message>
        <source>받는 크기 약 %1MB · 문서 내용은 밖으로 나가지 않습니다</source>
        <translation>ダウンロードサイズ 約 %1 MB · 文書の内容が外部に送られることはありません</translation>
    </message>
    <message>
        <source>음성: Supertonic 3 (Supertone) · 엔진: sherpa-onnx, ONNX Runtime · &lt;a href=&quot;%1&quot;&gt;음성 이용 조건&lt;/a&gt;</source>
        <translation>音声: Supertonic 3 (Supertone) · エンジン: sherpa-onnx, ONNX Runtime · &lt;a href=&quot;%1&quot;&gt;音声の利用条件&lt;/a&gt;</translation>
    </message>
    <message>
        <source>기본 음성으로 읽기</source>
        <translation>標準の音声で読む</translation>
    </message>
    <message>
        <source>다시 받기</source>
        <translation>再ダウンロード</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>받기</source>
        <translation>ダウンロード</translation>
    </message>
</context>
<context>
    <name>ActionBlock</name>
    <message>
        <source>제안된 작업을 읽지 못했습니다.</source>
        <translation>提案された操作を読み取れませんでした。</translation>
    </message>
    <message>
        <source>제안된 작업이 너무 많습니다.</source>
        <translation>提案された操作が多すぎます。</translation>
    </message>
</context>
<context>
    <name>AiService</name>
    <message>
        <source>멈췄습니다.</source>
        <translation>停止しました。</translation>
    </message>
    <message>
        <source>답이 너무 길어 멈췄습니다.</source>
        <translation>回答が長すぎるため停止しました。</translation>
    </message>
    <message>
        <source>%1 사용량 한도를 넘었습니다. 잠시 후 다시 시도하거나 요금제·결제 설정을 확인하세요.</source>
        <translation>%1 の利用上限を超えました。しばらくしてからもう一度試すか、プランと支払い設定を確認してください。</translation>
    </message>
    <message>
        <source>%1 서버가 지금 붐빕니다. 잠시 후 다시 시도하세요.</source>
        <translation>%1 のサーバーが混み合っています。しばらくしてからもう一度お試しください。</translation>
    </message>
    <message>
        <source>%1 API 키가 올바르지 않거나 권한이 없습니다. AI 설정에서 키를 확인하세요.
(%2)</source>
        <translation>%1 の API キーが正しくないか、権限がありません。AI 設定でキーを確認してください。
(%2)</translation>
    </message>
    <message>
        <source>%1 오류 (%2): %3</source>
        <translation>%1 エラー (%2): %3</translation>
    </message>
    <message>
        <source>%1 오류 (%2)</source>
        <translation>%1 エラー (%2)</translation>
    </message>
    <message>
        <source>%1 서버 오류 (%2), 잠시 후 다시 묻는 중… (%3/2)</source>
        <translation>%1 のサーバーエラー (%2)、まもなく再試行します… (%3/2)</translation>
    </message>
    <message>
        <source>답이 길어 서비스가 여기서 끊었습니다.</source>
        <translation>回答が長いため、サービスがここで打ち切りました。</translation>
    </message>
    <message>
        <source>답의 일부를 읽지 못해 빠진 내용이 있을 수 있습니다.</source>
        <translation>応答の一部を読み取れなかったため、抜けている内容があるかもしれません。</translation>
    </message>
    <message>
        <source>%1에 연결하지 못했습니다. 프로그램이 켜져 있는지 확인하세요.</source>
        <translation>%1 に接続できませんでした。プログラムが起動しているか確認してください。</translation>
    </message>
    <message>
        <source>빈 답이 왔습니다. 다른 모델을 골라 보세요.</source>
        <translation>空の回答が返ってきました。別のモデルを選んでみてください。</translation>
    </message>
    <message>
        <source>답이 중간에 끊겼습니다.</source>
        <translation>回答が途中で途切れました。</translation>
    </message>
    <message>
        <source>%1 서버가 붐벼서 잠시 후 다시 묻는 중… (%2/2)</source>
        <translation>%1 のサーバーが混み合っているため、まもなく再試行します… (%2/2)</translation>
    </message>
    <message>
        <source>%1 모델을 더 이상 쓸 수 없어 새 모델을 찾는 중…</source>
        <translation>モデル %1 は使えなくなったため、新しいモデルを探しています…</translation>
    </message>
    <message>
        <source>%1 모델로 바꿔 다시 묻는 중…</source>
        <translation>%1 に切り替えて再度質問しています…</translation>
    </message>
    <message>
        <source>%1이(가) 실행 중이 아닙니다. 프로그램을 켠 뒤 다시 시도하세요.</source>
        <translation>%1 が実行されていません。プログラムを起動してからもう一度お試しください。</translation>
    </message>
    <message>
        <source>사용할 수 있는 모델이 없습니다.</source>
        <translation>使えるモデルがありません。</translation>
    </message>
    <message>
        <source>API 키를 먼저 넣어 주세요.</source>
        <translation>先に API キーを入力してください。</translation>
    </message>
    <message numerus="yes">
        <source>연결됐습니다 · 모델 %n개</source>
        <translation>
            <numerusform>接続しました · モデル %n 個</numerusform>
        </translation>
    </message>
    <message>
        <source>문서가 닫혔습니다.</source>
        <translation>文書が閉じられました。</translation>
    </message>
    <message>
        <source>스캔 문서라 글자를 읽는 중… %1/%2</source>
        <translation>スキャン文書のため文字を読み取り中… %1/%2</translation>
    </message>
    <message>
        <source>문서에서 읽을 글자를 찾지 못했습니다.</source>
        <translation>文書に読み取れる文字が見つかりませんでした。</translation>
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
        <translation>Ollama (この PC)</translation>
    </message>
    <message>
        <source>LM Studio (내 PC)</source>
        <translation>LM Studio (この PC)</translation>
    </message>
    <message>
        <source>OpenAI 호환 서버</source>
        <translation>OpenAI 互換サーバー</translation>
    </message>
    <message>
        <source>API 키는 https 주소로만 보냅니다: %1</source>
        <translation>API キーは https のアドレスにだけ送ります: %1</translation>
    </message>
    <message>
        <source>AI 설정에서 서비스와 모델(클라우드는 API 키도)을 먼저 정해 주세요.</source>
        <translation>先に AI 設定でサービスとモデル (クラウドは API キーも) を決めてください。</translation>
    </message>
    <message>
        <source>문서를 읽는 중…</source>
        <translation>文書を読み込み中…</translation>
    </message>
    <message>
        <source>%1쪽 중 관련된 %2쪽을 보내는 중…</source>
        <translation>%1 ページのうち関連する %2 ページを送信中…</translation>
    </message>
    <message>
        <source>%1에 묻는 중…</source>
        <translation>%1 に質問中…</translation>
    </message>
</context>
<context>
    <name>AiSettingsDialog</name>
    <message>
        <source>키를 저장하지 못했습니다: %1</source>
        <translation>キーを保存できませんでした: %1</translation>
    </message>
    <message>
        <source>AI 설정</source>
        <translation>AI 設定</translation>
    </message>
    <message>
        <source>쓸 AI 서비스를 고르세요. 클라우드 서비스는 본인의 API 키로 연결되고, 키는 이 PC에 암호화해 저장합니다.</source>
        <translation>使う AI サービスを選んでください。クラウドサービスはご自身の API キーで接続し、キーはこの PC に暗号化して保存します。</translation>
    </message>
    <message numerus="yes">
        <source>모델 %n개를 불러왔습니다</source>
        <translation>
            <numerusform>モデルを %n 個読み込みました</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 연결됨 · %2</source>
        <translation>%1 に接続しました · %2</translation>
    </message>
    <message>
        <source>● 실행 중 · 내 PC</source>
        <translation>● 実行中 · この PC</translation>
    </message>
    <message>
        <source>내 PC에서 처리</source>
        <translation>この PC で処理</translation>
    </message>
    <message>
        <source>● 키 저장됨</source>
        <translation>● キー保存済み</translation>
    </message>
    <message>
        <source>API 키 필요</source>
        <translation>API キーが必要</translation>
    </message>
    <message>
        <source>직접 주소 입력</source>
        <translation>アドレスを直接入力</translation>
    </message>
    <message>
        <source>API 키</source>
        <translation>API キー</translation>
    </message>
    <message>
        <source>저장됨 · 바꾸려면 새 키를 붙여 넣으세요</source>
        <translation>保存済み · 変更するには新しいキーを貼り付けてください</translation>
    </message>
    <message>
        <source>키를 붙여 넣으세요</source>
        <translation>キーを貼り付けてください</translation>
    </message>
    <message>
        <source>키 발급</source>
        <translation>キーを取得</translation>
    </message>
    <message>
        <source>지우기</source>
        <translation>消去</translation>
    </message>
    <message>
        <source>모델</source>
        <translation>モデル</translation>
    </message>
    <message>
        <source>모델 이름</source>
        <translation>モデル名</translation>
    </message>
    <message>
        <source>목록에서 고르기</source>
        <translation>一覧から選ぶ</translation>
    </message>
    <message>
        <source>모델 목록을 불러오는 중…</source>
        <translation>モデル一覧を読み込み中…</translation>
    </message>
    <message>
        <source>기본은 빠르고 요금이 싼 모델입니다(요약·질문에 충분). 더 어려운 문서는 목록에서 상위 모델을 고르세요.</source>
        <translation>既定は高速で料金の安いモデルです (要約・質問には十分)。難しい文書には一覧から上位のモデルを選んでください。</translation>
    </message>
    <message>
        <source>서버 주소</source>
        <translation>サーバーアドレス</translation>
    </message>
    <message>
        <source>연결 확인</source>
        <translation>接続を確認</translation>
    </message>
    <message>
        <source>확인하는 중…</source>
        <translation>確認中…</translation>
    </message>
    <message>
        <source>클라우드로 보낼 때 개인정보(주민번호·전화·계좌 등) 가리기</source>
        <translation>クラウドに送るとき個人情報 (住民登録番号・電話・口座など) を隠す</translation>
    </message>
    <message>
        <source>내 PC에서 실행되는 모델이라 문서가 밖으로 나가지 않습니다. %1을(를) 설치하고 모델을 받아 두세요.</source>
        <translation>この PC で動くモデルなので、文書が外に出ることはありません。%1 をインストールしてモデルを入手しておいてください。</translation>
    </message>
    <message>
        <source>질문할 때만 필요한 쪽의 글자를 보냅니다. 처음 보낼 때 한 번 더 확인합니다.</source>
        <translation>質問するときだけ、必要なページの文字を送ります。最初に送るときにもう一度確認します。</translation>
    </message>
    <message>
        <source>%1 받기</source>
        <translation>%1 を入手</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>AI 설정을 저장했습니다</source>
        <translation>AI 設定を保存しました</translation>
    </message>
</context>
<context>
    <name>AiPanel</name>
    <message>
        <source>문서에 적용할 작업을 준비하는 중…</source>
        <translation>文書に適用する操作を準備しています…</translation>
    </message>
    <message>
        <source>요약</source>
        <translation>要約</translation>
    </message>
    <message>
        <source>핵심 정리</source>
        <translation>要点整理</translation>
    </message>
    <message>
        <source>이 쪽 번역 (한국어)</source>
        <translation>このページを翻訳（韓国語）</translation>
    </message>
    <message>
        <source>이 쪽 번역 (영어)</source>
        <translation>このページを翻訳（英語）</translation>
    </message>
    <message>
        <source>AI가 한 변경을 되돌렸습니다</source>
        <translation>AIによる変更を元に戻しました</translation>
    </message>
    <message>
        <source>그 뒤에 문서가 바뀌어 여기서 되돌릴 수 없습니다 (Ctrl+Z로 되돌리세요)</source>
        <translation>その後文書が変更されたため、ここでは元に戻せません（Ctrl+Zで戻してください）</translation>
    </message>
    <message>
        <source>문서가 닫혀 되돌리지 않았습니다</source>
        <translation>文書が閉じられたため、元に戻しませんでした</translation>
    </message>
    <message>
        <source>답을 %1쪽 뒤에 새 쪽으로 넣었습니다</source>
        <translation>回答を%1ページの後に新しいページとして挿入しました</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>%1쪽에 메모로 붙였습니다</source>
        <translation>%1ページにメモとして貼り付けました</translation>
    </message>
    <message>
        <source>이 링크를 여시겠습니까?
%1</source>
        <translation>このリンクを開きますか？
%1</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>열 수 없는 링크입니다: </source>
        <translation>開けないリンクです: </translation>
    </message>
    <message>
        <source>문서에 대해 무엇이든 물어보세요</source>
        <translation>文書について何でも聞いてください</translation>
    </message>
    <message>
        <source>질문: &quot;해지 조건이 뭐야?&quot;, &quot;납부 기한과 금액만 알려줘&quot;
작업: &quot;요약을 맨 앞 쪽에 넣어줘&quot;, &quot;해지 조건에 형광펜 쳐줘&quot;, &quot;답장 초안 써서 새 쪽으로 넣어줘&quot;</source>
        <translation>質問: &quot;解約条件は？&quot;, &quot;支払期限と金額だけ教えて&quot;
作業: &quot;要約を先頭ページに入れて&quot;, &quot;解約条件に蛍光ペンを引いて&quot;, &quot;返信の下書きを新しいページに入れて&quot;</translation>
    </message>
    <message>
        <source>AI 서비스 연결하기</source>
        <translation>AIサービスに接続</translation>
    </message>
    <message>
        <source>질문하거나 일을 시키세요 (Enter 보내기, Shift+Enter 줄바꿈)</source>
        <translation>質問や作業を入力（Enterで送信、Shift+Enterで改行）</translation>
    </message>
    <message>
        <source>문서를 먼저 여세요</source>
        <translation>まず文書を開いてください</translation>
    </message>
    <message>
        <source>AI에게 보낼 질문</source>
        <translation>AIへの質問</translation>
    </message>
    <message>
        <source>멈추기</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>보내기</source>
        <translation>送信</translation>
    </message>
</context>
<context>
    <name>AiText</name>
    <message>
        <source>%1쪽</source>
        <translation>%1 ページ</translation>
    </message>
    <message>
        <source>현재 쪽 뒤</source>
        <translation>現在のページの後</translation>
    </message>
    <message>
        <source>맨 앞</source>
        <translation>先頭</translation>
    </message>
    <message>
        <source>%1쪽 뒤</source>
        <translation>%1 ページの後</translation>
    </message>
    <message>
        <source>제목 &apos;%1&apos;</source>
        <translation>タイトル「%1」</translation>
    </message>
    <message>
        <source>작성자 &apos;%1&apos;</source>
        <translation>作成者「%1」</translation>
    </message>
    <message>
        <source>주제 &apos;%1&apos;</source>
        <translation>件名「%1」</translation>
    </message>
    <message>
        <source>키워드 &apos;%1&apos;</source>
        <translation>キーワード「%1」</translation>
    </message>
    <message>
        <source>새 쪽에 쓰기 (%1): %2</source>
        <translation>新しいページに書く (%1): %2</translation>
    </message>
    <message>
        <source>%1쪽에 글자 넣기: %2</source>
        <translation>%1 ページに文字を追加: %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; → &apos;%2&apos; (문서 전체)</source>
        <translation>「%1」→「%2」(文書全体)</translation>
    </message>
    <message>
        <source>형광펜: %1</source>
        <translation>ハイライト: %1</translation>
    </message>
    <message>
        <source>%1쪽 형광펜: %2</source>
        <translation>%1 ページをハイライト: %2</translation>
    </message>
    <message>
        <source>%1 (모든 곳)</source>
        <translation>%1 (すべての箇所)</translation>
    </message>
    <message>
        <source>%1쪽 메모: %2</source>
        <translation>%1 ページにメモ: %2</translation>
    </message>
    <message>
        <source>양식 &apos;%1&apos; ← %2</source>
        <translation>フォーム欄「%1」← %2</translation>
    </message>
    <message>
        <source>책갈피 &apos;%1&apos; (%2쪽)</source>
        <translation>しおり「%1」(%2 ページ)</translation>
    </message>
    <message>
        <source>문서 정보 바꾸기: %1</source>
        <translation>文書情報を変更: %1</translation>
    </message>
    <message>
        <source>메모: %1</source>
        <translation>メモ: %1</translation>
    </message>
    <message>
        <source>선택한 글자 설명</source>
        <translation>選択した文字を説明</translation>
    </message>
    <message>
        <source>선택한 글자 요약</source>
        <translation>選択した文字を要約</translation>
    </message>
    <message>
        <source>선택한 글자 번역 (영어)</source>
        <translation>選択した文字を翻訳 (英語)</translation>
    </message>
    <message>
        <source>선택한 글자 번역 (한국어)</source>
        <translation>選択した文字を翻訳 (韓国語)</translation>
    </message>
</context>
<context>
    <name>AiActionCard</name>
    <message numerus="yes">
        <source>문서에 적용할 작업 %n개</source>
        <translation>
            <numerusform>文書に適用する操作 %n件</numerusform>
        </translation>
    </message>
    <message>
        <source>문서에 적용</source>
        <translation>文書に適用</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>적용됨</source>
        <translation>適用済み</translation>
    </message>
    <message>
        <source>PDF 문서에서만 적용할 수 있습니다</source>
        <translation>PDF文書にのみ適用できます</translation>
    </message>
</context>
<context>
    <name>AiConsentDialog</name>
    <message>
        <source>%1(으)로 문서 내용을 보낼까요?</source>
        <translation>文書の内容を%1に送信しますか？</translation>
    </message>
    <message>
        <source>답을 만들려면 이 문서의 글자를 인터넷을 통해 AI 서비스로 보내야 합니다. 서비스의 개인정보 정책이 적용됩니다.</source>
        <translation>回答を作成するには、この文書のテキストをインターネット経由でAIサービスに送信する必要があります。サービスのプライバシーポリシーが適用されます。</translation>
    </message>
    <message>
        <source>주민번호·전화번호·계좌 등 개인정보는 가리고 보내기</source>
        <translation>住民登録番号・電話番号・口座などの個人情報は伏せて送信</translation>
    </message>
    <message>
        <source>문서를 PC 밖으로 보내고 싶지 않다면 AI 설정에서 Ollama나 LM Studio(내 PC에서 실행)를 고르세요.</source>
        <translation>文書をPCの外に送りたくない場合は、AI設定でOllamaまたはLM Studio（このPCで実行）を選んでください。</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>이 문서는 보내기</source>
        <translation>この文書を送信</translation>
    </message>
</context>
<context>
    <name>AiMessageRow</name>
    <message>
        <source>생각하는 중…</source>
        <translation>考え中…</translation>
    </message>
    <message>
        <source>복사</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>답을 복사했습니다</source>
        <translation>回答をコピーしました</translation>
    </message>
    <message>
        <source>현재 쪽에 메모로 붙이기</source>
        <translation>現在のページにメモとして貼り付け</translation>
    </message>
    <message>
        <source>이 답을 문서에 새 쪽으로 넣기</source>
        <translation>この回答を新しいページとして文書に挿入</translation>
    </message>
    <message>
        <source>다른 답 받기</source>
        <translation>別の回答を得る</translation>
    </message>
    <message>
        <source>다시 시도</source>
        <translation>再試行</translation>
    </message>
</context>
<context>
    <name>AiPanelHeader</name>
    <message>
        <source>AI 도우미</source>
        <translation>AIアシスタント</translation>
    </message>
    <message>
        <source>대화 지우기</source>
        <translation>会話を消去</translation>
    </message>
    <message>
        <source>AI 설정</source>
        <translation>AI設定</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>AI 서비스를 연결하세요</source>
        <translation>AIサービスに接続してください</translation>
    </message>
    <message>
        <source>내 PC에서 처리</source>
        <translation>このPCで処理</translation>
    </message>
    <message>
        <source>개인정보 가림</source>
        <translation>個人情報を伏せ字</translation>
    </message>
</context>
</TS>
