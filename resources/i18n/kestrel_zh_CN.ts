<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="ko">
<context>
    <name>AppController</name>
    <message>
        <source>파일을 찾을 수 없습니다: %1</source>
        <translation>找不到文件: %1</translation>
    </message>
    <message>
        <source>&apos;%1&apos;을(를) 열 수 없습니다.
%2</source>
        <translation>无法打开“%1”。
%2</translation>
    </message>
    <message>
        <source>새 문서</source>
        <translation>新文档</translation>
    </message>
    <message>
        <source> · %1쪽</source>
        <translation> · 第%1页</translation>
    </message>
    <message>
        <source>&apos;%1&apos;을(를) PDF로 바꾸지 못했습니다.

이 기능은 LibreOffice를 사용합니다. LibreOffice가 설치되어 있는지 확인하세요.</source>
        <translation>无法将“%1”转换为 PDF。

此功能使用 LibreOffice。请确认已安装 LibreOffice。</translation>
    </message>
    <message>
        <source>&apos;%1&apos;을(를) PDF로 바꿀 수 없습니다.

HWPX 문서는 만든 프로그램에서 PDF로 저장한 뒤 여세요.</source>
        <translation>无法将“%1”转换为 PDF。

请在创建 HWPX 文档的程序中将其另存为 PDF 后再打开。</translation>
    </message>
    <message>
        <source>다른 문서를 PDF로 바꾸는 중입니다. 끝난 뒤 다시 시도하세요.</source>
        <translation>正在将另一个文档转换为 PDF。请在完成后重试。</translation>
    </message>
    <message>
        <source>&apos;%1&apos;을(를) PDF로 바꾸는 중…</source>
        <translation>正在将“%1”转换为 PDF…</translation>
    </message>
    <message>
        <source>PDF로 바꿔서 열었습니다. 저장하면 원하는 위치에 보관할 수 있습니다.</source>
        <translation>已转换为 PDF 并打开。保存后即可存放到所需位置。</translation>
    </message>
    <message>
        <source>같은 문서입니다. 비교할 다른 문서를 고르세요.</source>
        <translation>这是同一个文档。请选择要比较的另一个文档。</translation>
    </message>
    <message>
        <source>두 문서의 차이가 너무 많아 비교할 수 없습니다.</source>
        <translation>两个文档差异太多，无法比较。</translation>
    </message>
    <message>
        <source>두 문서의 텍스트가 같습니다</source>
        <translation>两个文档的文本相同</translation>
    </message>
    <message>
        <source>PDF가 아닌 문서는 &apos;다른 이름으로 저장&apos;으로 PDF를 만들 수 있습니다.</source>
        <translation>非 PDF 文档可以通过“另存为”生成 PDF。</translation>
    </message>
    <message>
        <source>저장하지 못했습니다.
%1</source>
        <translation>无法保存。
%1</translation>
    </message>
    <message>
        <source>저장했습니다</source>
        <translation>已保存</translation>
    </message>
    <message>
        <source>&apos;%1&apos;은(는) 다른 탭에 열려 있는 파일이라 덮어쓸 수 없습니다. 그 탭을 닫거나 다른 이름을 고르세요.</source>
        <translation>“%1”已在另一个标签页中打开，无法覆盖。请关闭该标签页或选择其他名称。</translation>
    </message>
    <message>
        <source>저장했습니다 · %1 → %2</source>
        <translation>已保存 · %1 → %2</translation>
    </message>
    <message>
        <source>빠르고 가벼운 무료 PDF 편집기</source>
        <translation>快速轻巧的免费 PDF 编辑器</translation>
    </message>
    <message>
        <source>사용자</source>
        <translation>用户</translation>
    </message>
    <message>
        <source>이 링크를 열 프로그램이 없습니다: %1</source>
        <translation>没有可以打开此链接的程序：%1</translation>
    </message>
    <message numerus="yes">
        <source>차이 %n곳을 찾았습니다</source>
        <translation>
            <numerusform>找到 %n 处差异</numerusform>
        </translation>
    </message>
    <message>
        <source>저장하지 못했습니다: </source>
        <translation>无法保存：</translation>
    </message>
    <message>
        <source>숨은 정보를 지운 사본을 저장하고 열었습니다</source>
        <translation>已保存并打开删除了隐藏信息的副本。</translation>
    </message>
    <message>
        <source>서명하지 못했습니다: </source>
        <translation>无法签名：</translation>
    </message>
    <message>
        <source>저장이 진행 중입니다. 끝난 뒤 다시 시도하세요.</source>
        <translation>正在保存。请在完成后重试。</translation>
    </message>
</context>
<context>
    <name>AutoScrollPill</name>
    <message>
        <source>자동 스크롤</source>
        <translation>自动滚动</translation>
    </message>
    <message>
        <source>느리게</source>
        <translation>减速</translation>
    </message>
    <message>
        <source>빠르게</source>
        <translation>加速</translation>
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
        <translation>从文档中取色（吸管）</translation>
    </message>
</context>
<context>
    <name>ColorSwatchRow</name>
    <message>
        <source>색 없음</source>
        <translation>无颜色</translation>
    </message>
</context>
<context>
    <name>CommandPalette</name>
    <message>
        <source>&apos;%1&apos; 쪽으로 이동 (%2쪽)</source>
        <translation>转到页面“%1”（第 %2 页）</translation>
    </message>
    <message>
        <source>%1쪽으로 이동</source>
        <translation>转到第 %1 页</translation>
    </message>
    <message>
        <source>이동할 쪽 번호를 입력하세요 (1–%1)</source>
        <translation>输入要转到的页码（1–%1）</translation>
    </message>
    <message>
        <source>문서에서 &apos;%1&apos; 찾기</source>
        <translation>在文档中查找“%1”</translation>
    </message>
    <message>
        <source>무엇을 할까요? 기능 이름이나 쪽 번호를 입력하세요</source>
        <translation>您想做什么？请输入功能名称或页码</translation>
    </message>
</context>
<context>
    <name>ConfirmCloseDialog</name>
    <message>
        <source>변경 사항을 저장할까요?</source>
        <translation>要保存更改吗？</translation>
    </message>
    <message>
        <source>&apos;%1&apos;에 저장하지 않은 편집 내용이 있습니다.</source>
        <translation>“%1”有未保存的编辑内容。</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>저장 안 함</source>
        <translation>不保存</translation>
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
        <translation>只能旋转图片、签名和印章。</translation>
    </message>
</context>
<context>
    <name>DocumentAssistant</name>
    <message>
        <source>%1쪽은 이 문서에 없습니다 (1–%2쪽)</source>
        <translation>此文档中没有第 %1 页（第 1–%2 页）</translation>
    </message>
    <message>
        <source>&apos;%1&apos;을(를) 문서에서 찾지 못했습니다.</source>
        <translation>在文档中找不到“%1”。</translation>
    </message>
    <message>
        <source>새 쪽을 만들지 못했습니다.</source>
        <translation>无法创建新页面。</translation>
    </message>
    <message numerus="yes">
        <source>%n쪽 추가</source>
        <translation>
            <numerusform>已添加 %n 页</numerusform>
        </translation>
    </message>
    <message>
        <source>넣을 글자가 없습니다.</source>
        <translation>没有要添加的文字。</translation>
    </message>
    <message>
        <source>글자를 넣지 못했습니다.</source>
        <translation>无法添加文字。</translation>
    </message>
    <message>
        <source>바꿀 글자가 없습니다.</source>
        <translation>没有要替换的文字。</translation>
    </message>
    <message numerus="yes">
        <source>%n곳 바꿈</source>
        <translation>
            <numerusform>已替换 %n 处</numerusform>
        </translation>
    </message>
    <message>
        <source>형광펜을 칠할 글자가 없습니다.</source>
        <translation>没有要高亮的文字。</translation>
    </message>
    <message numerus="yes">
        <source>%n곳 표시</source>
        <translation>
            <numerusform>已标记 %n 处</numerusform>
        </translation>
    </message>
    <message>
        <source>메모를 붙이지 못했습니다.</source>
        <translation>无法添加便笺。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸을 찾지 못했습니다.</source>
        <translation>找不到字段“%1”。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸에 값을 넣지 못했습니다.</source>
        <translation>无法填写字段“%1”。</translation>
    </message>
    <message>
        <source>책갈피를 만들지 못했습니다.</source>
        <translation>无法创建书签。</translation>
    </message>
    <message>
        <source>문서 정보를 바꾸지 못했습니다.</source>
        <translation>无法更改文档属性。</translation>
    </message>
    <message>
        <source>PDF 문서에서만 할 수 있습니다.</source>
        <translation>仅适用于 PDF 文档。</translation>
    </message>
    <message>
        <source>알 수 없는 작업: %1</source>
        <translation>未知操作：%1</translation>
    </message>
    <message>
        <source>작업을 적용하지 못해 모두 되돌렸습니다: %1</source>
        <translation>无法应用这些操作，已全部撤销：%1</translation>
    </message>
    <message numerus="yes">
        <source>문서에 %n개 작업을 적용했습니다</source>
        <translation>
            <numerusform>已对文档应用 %n 项操作</numerusform>
        </translation>
    </message>
    <message>
        <source>%1개 적용, %2개는 하지 못했습니다</source>
        <translation>已应用 %1 项，%2 项未能完成</translation>
    </message>
</context>
<context>
    <name>DocumentAttachments</name>
    <message>
        <source>파일을 읽을 수 없습니다.</source>
        <translation>无法读取文件。</translation>
    </message>
    <message>
        <source>파일을 저장하지 못했습니다: %1</source>
        <translation>无法保存文件：%1</translation>
    </message>
</context>
<context>
    <name>DocumentBookmarks</name>
    <message>
        <source>책갈피 목록이 바뀌었습니다. 다시 시도하세요.</source>
        <translation>书签列表已更改，请重试。</translation>
    </message>
    <message>
        <source>책갈피를 자기 안으로 옮길 수 없습니다.</source>
        <translation>不能将书签移到其自身之中。</translation>
    </message>
    <message>
        <source>제목으로 보이는 글자를 찾지 못했습니다.</source>
        <translation>未找到看起来像标题的文字。</translation>
    </message>
    <message>
        <source>이미 목차가 있습니다.</source>
        <translation>已有书签。</translation>
    </message>
</context>
<context>
    <name>DocumentExports</name>
    <message>
        <source>열려 있는 문서의 파일에는 쓸 수 없습니다. 다른 파일 이름을 고르세요.</source>
        <translation>无法写入已打开文档正在使用的文件。请选择其他文件名。</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>便笺</translation>
    </message>
    <message>
        <source>텍스트 상자</source>
        <translation>文本框</translation>
    </message>
    <message>
        <source>선</source>
        <translation>直线</translation>
    </message>
    <message>
        <source>사각형</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>원</source>
        <translation>圆形</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>荧光笔</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>下划线</translation>
    </message>
    <message>
        <source>물결 밑줄</source>
        <translation>波浪线</translation>
    </message>
    <message>
        <source>취소선</source>
        <translation>删除线</translation>
    </message>
    <message>
        <source>가리기</source>
        <translation>涂黑</translation>
    </message>
    <message>
        <source>도장</source>
        <translation>印章</translation>
    </message>
    <message>
        <source>펜</source>
        <translation>画笔</translation>
    </message>
    <message>
        <source>첨부 파일</source>
        <translation>附件</translation>
    </message>
    <message>
        <source>수락</source>
        <translation>已接受</translation>
    </message>
    <message>
        <source>거부</source>
        <translation>已拒绝</translation>
    </message>
    <message>
        <source>취소됨</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>완료</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>답글</source>
        <translation>回复</translation>
    </message>
    <message numerus="yes">
        <source>%1 — 주석 %n개</source>
        <translation>
            <numerusform>%1 — %n 条注释</numerusform>
        </translation>
    </message>
    <message>
        <source>■ %1쪽</source>
        <translation>■ 第 %1 页</translation>
    </message>
    <message>
        <source>파일을 저장할 수 없습니다.</source>
        <translation>无法保存文件。</translation>
    </message>
    <message>
        <source>취소했습니다.</source>
        <translation>已取消。</translation>
    </message>
    <message>
        <source>%1쪽 표</source>
        <translation>第 %1 页表格</translation>
    </message>
    <message>
        <source>%1쪽 표%2</source>
        <translation>第 %1 页表格 %2</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>第 %1 页</translation>
    </message>
    <message>
        <source>내보낼 글자가 없습니다. 스캔 문서라면 먼저 글자 인식(OCR)을 하세요.</source>
        <translation>没有可导出的文字。如果是扫描文档，请先进行文字识别（OCR）。</translation>
    </message>
</context>
<context>
    <name>DocumentForms</name>
    <message>
        <source>탭 순서에는 이 쪽의 양식 칸이 모두 한 번씩 들어가야 합니다.</source>
        <translation>Tab 键顺序必须包含此页的每个表单字段各一次。</translation>
    </message>
    <message>
        <source>양식 필드를 찾을 수 없습니다.</source>
        <translation>找不到表单字段。</translation>
    </message>
    <message>
        <source>필드 이름이 비어 있거나 마침표(.)가 들어 있습니다.</source>
        <translation>字段名称为空或包含句点（.）。</translation>
    </message>
    <message>
        <source>같은 이름의 필드가 이미 있습니다: %1</source>
        <translation>已存在同名字段：%1</translation>
    </message>
    <message>
        <source>칸 나누기(comb)에는 최대 글자 수가 필요합니다.</source>
        <translation>均分字符（comb）需要设置最大字符数。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸에는 숫자를 넣으세요. (입력한 값: %2)</source>
        <translation>请在“%1”中输入数字。（您输入的值：%2）</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸의 형식에 맞지 않습니다. (입력한 값: %2)</source>
        <translation>值与“%1”的格式不符。（您输入的值：%2）</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸의 형식(%2)에 맞게 넣으세요. (입력한 값: %3)</source>
        <translation>请按格式（%2）填写“%1”。（您输入的值：%3）</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸에는 %2 이상 %3 이하의 값만 넣을 수 있습니다.</source>
        <translation>“%1”只能输入 %2 到 %3 之间的值。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸에는 %2 이상의 값만 넣을 수 있습니다.</source>
        <translation>“%1”只能输入不小于 %2 的值。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 칸에는 %2 이하의 값만 넣을 수 있습니다.</source>
        <translation>“%1”只能输入不大于 %2 的值。</translation>
    </message>
</context>
<context>
    <name>DocumentImageText</name>
    <message>
        <source>이 영역에서 글자를 찾지 못했습니다</source>
        <translation>在此区域中未找到文字</translation>
    </message>
    <message>
        <source>취소했습니다.</source>
        <translation>已取消。</translation>
    </message>
    <message>
        <source>고친 글자를 찾지 못했습니다.</source>
        <translation>找不到已修改的文字。</translation>
    </message>
    <message>
        <source>PDF로 바꾼 뒤에 고칠 수 있습니다.</source>
        <translation>请先转换为 PDF 再修改。</translation>
    </message>
    <message>
        <source>%1쪽은 이 문서에 없습니다.</source>
        <translation>本文档中没有第 %1 页。</translation>
    </message>
    <message>
        <source>문서를 바꿀 수 없습니다.</source>
        <translation>无法更改文档。</translation>
    </message>
    <message>
        <source>글자를 덮을 배경을 만들지 못했습니다.</source>
        <translation>无法生成覆盖文字的背景。</translation>
    </message>
</context>
<context>
    <name>DocumentLayers</name>
    <message>
        <source>잠긴 레이어는 켜거나 끌 수 없습니다.</source>
        <translation>锁定的图层无法打开或关闭。</translation>
    </message>
</context>
<context>
    <name>DocumentPage</name>
    <message>
        <source>세로 스크롤 막대</source>
        <translation>垂直滚动条</translation>
    </message>
    <message>
        <source>가로 스크롤 막대</source>
        <translation>水平滚动条</translation>
    </message>
    <message>
        <source>링크 만들기</source>
        <translation>创建链接</translation>
    </message>
    <message>
        <source>웹 주소(예: https://www.example.com)나 이동할 쪽 번호를 입력하세요</source>
        <translation>请输入网址（例如 https://www.example.com）或要跳转的页码</translation>
    </message>
    <message>
        <source>링크를 만들었습니다</source>
        <translation>已创建链接</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>만들기</source>
        <translation>创建</translation>
    </message>
    <message>
        <source>목록 상자 만들기</source>
        <translation>创建列表框</translation>
    </message>
    <message>
        <source>항목을 쉼표로 구분해 입력하세요</source>
        <translation>请输入以逗号分隔的项目</translation>
    </message>
    <message>
        <source>예, 아니오</source>
        <translation>是, 否</translation>
    </message>
    <message>
        <source>목록 상자를 만들었습니다</source>
        <translation>已创建列表框</translation>
    </message>
    <message>
        <source>양식 칸을 클릭하세요</source>
        <translation>请点击表单字段</translation>
    </message>
    <message>
        <source>양식 칸을 만들었습니다</source>
        <translation>已创建表单字段。</translation>
    </message>
    <message>
        <source>지울 곳을 드래그해서 감싸 주세요</source>
        <translation>请拖动框选要擦除的区域</translation>
    </message>
    <message>
        <source>지웠습니다</source>
        <translation>已擦除</translation>
    </message>
    <message>
        <source>영역을 이미지로 복사했습니다. Ctrl+V로 이 문서나 다른 프로그램에 붙여 넣으세요</source>
        <translation>已将区域复制为图像。请按 Ctrl+V 粘贴到此文档或其他程序中。</translation>
    </message>
    <message>
        <source>영역을 복사하지 못했습니다</source>
        <translation>无法复制该区域。</translation>
    </message>
    <message>
        <source>첨부할 파일</source>
        <translation>要附加的文件</translation>
    </message>
    <message>
        <source>파일을 첨부했습니다</source>
        <translation>已附加文件。</translation>
    </message>
    <message>
        <source>_서명</source>
        <translation>_已签名</translation>
    </message>
    <message>
        <source>서명한 문서 저장</source>
        <translation>保存已签名的文档</translation>
    </message>
    <message>
        <source>PDF 문서 (*.pdf)</source>
        <translation>PDF 文档 (*.pdf)</translation>
    </message>
    <message>
        <source>디지털 서명을 넣어 저장했습니다</source>
        <translation>已添加数字签名并保存</translation>
    </message>
    <message>
        <source>서명하지 못했습니다: </source>
        <translation>无法签名：</translation>
    </message>
    <message>
        <source>먼저 지금 고치는 글자를 적용하거나 취소하세요</source>
        <translation>请先应用或取消正在修改的文字</translation>
    </message>
    <message>
        <source>고칠 글자를 드래그해서 감싸 주세요</source>
        <translation>请拖动框选要修改的文字</translation>
    </message>
    <message>
        <source>글자를 읽는 중입니다…</source>
        <translation>正在读取文字…</translation>
    </message>
    <message>
        <source>더블클릭해서 다시 고치기 · 옮기기</source>
        <translation>双击可再次修改 · 移动</translation>
    </message>
    <message>
        <source>그림을 PDF로 고칩니다. 저장할 때 새 PDF 파일의 이름을 묻습니다</source>
        <translation>此图片将作为 PDF 编辑。保存时会询问新 PDF 文件的名称</translation>
    </message>
</context>
<context>
    <name>DocumentPages</name>
    <message>
        <source>열린 문서가 없습니다.</source>
        <translation>没有打开的文档。</translation>
    </message>
    <message>
        <source>파일을 저장할 수 없습니다. 다른 프로그램이 사용 중인지 확인하세요.</source>
        <translation>无法保存文件。请检查是否有其他程序正在使用它。</translation>
    </message>
    <message>
        <source>모든 페이지를 삭제할 수는 없습니다.</source>
        <translation>无法删除所有页面。</translation>
    </message>
    <message>
        <source>열려 있는 문서의 파일에는 쓸 수 없습니다. 다른 파일 이름을 고르세요.</source>
        <translation>无法写入已打开文档正在使用的文件。请选择其他文件名。</translation>
    </message>
    <message>
        <source>%1쪽을 그릴 수 없습니다.</source>
        <translation>无法绘制第 %1 页。</translation>
    </message>
    <message>
        <source>지원하지 않는 배치입니다.</source>
        <translation>不支持的排版方式。</translation>
    </message>
</context>
<context>
    <name>DocumentRecognition</name>
    <message>
        <source>취소했습니다.</source>
        <translation>已取消。</translation>
    </message>
    <message>
        <source>페이지를 읽을 수 없습니다.</source>
        <translation>无法读取该页面。</translation>
    </message>
    <message>
        <source>보정할 스캔 페이지가 없습니다.</source>
        <translation>没有需要校正的扫描页面。</translation>
    </message>
    <message>
        <source>스캔 이미지를 만들지 못했습니다.</source>
        <translation>无法生成扫描图像。</translation>
    </message>
    <message>
        <source>보정하는 동안 %1쪽이 바뀌어 아무 쪽도 바꾸지 않았습니다. 다시 시도하세요.</source>
        <translation>校正期间第 %1 页发生了变化，因此未更改任何页面。请重试。</translation>
    </message>
</context>
<context>
    <name>DocumentRedaction</name>
    <message>
        <source>PDF로 바꾼 뒤에 지울 수 있습니다.</source>
        <translation>请先转换为 PDF 再擦除。</translation>
    </message>
    <message>
        <source>지울 곳을 드래그해서 감싸 주세요.</source>
        <translation>请拖动框选要擦除的区域。</translation>
    </message>
    <message>
        <source>문서의 동작과 항목이 너무 많아 모두 검사할 수 없습니다.</source>
        <translation>文档中的动作和项目过多，无法全部检查。</translation>
    </message>
    <message>
        <source>열린 문서가 없습니다.</source>
        <translation>没有打开的文档。</translation>
    </message>
    <message>
        <source>적용하지 않은 가리기 표시가 있습니다. 먼저 가리기를 적용하세요.</source>
        <translation>有尚未应用的涂黑标记。请先应用涂黑。</translation>
    </message>
    <message>
        <source>파일을 저장할 수 없습니다. 다른 프로그램이 사용 중인지 확인하세요.</source>
        <translation>无法保存文件。请检查是否有其他程序正在使用它。</translation>
    </message>
    <message>
        <source>&apos;%1&apos;에 저장했지만 그 파일을 다시 읽지 못했습니다.
%2</source>
        <translation>已保存到“%1”，但无法重新读取该文件。
%2</translation>
    </message>
</context>
<context>
    <name>DocumentSigning</name>
    <message>
        <source>%1쪽은 이 문서에 없습니다.</source>
        <translation>本文档中没有第 %1 页。</translation>
    </message>
    <message>
        <source>파일을 저장할 수 없습니다. 다른 프로그램이 사용 중인지 확인하세요.</source>
        <translation>无法保存文件。请检查是否有其他程序正在使用它。</translation>
    </message>
    <message>
        <source>서명자</source>
        <translation>签名人</translation>
    </message>
    <message>
        <source>디지털 서명</source>
        <translation>数字签名</translation>
    </message>
    <message>
        <source>이 문서는 변경할 수 없도록 인증되어 있어 서명하면 인증이 깨집니다.</source>
        <translation>此文档已被认证为不允许任何更改，签名会破坏该认证。</translation>
    </message>
    <message>
        <source>&apos;%1&apos;에 서명해 저장했지만 그 파일을 다시 읽지 못했습니다.
%2</source>
        <translation>已签名并保存到“%1”，但无法重新读取该文件。
%2</translation>
    </message>
    <message>
        <source>자체 서명 인증서</source>
        <translation>自签名证书</translation>
    </message>
    <message>
        <source>발급자를 신뢰할 수 없는 인증서</source>
        <translation>颁发者不受信任的证书</translation>
    </message>
    <message>
        <source>기간이 지난 인증서</source>
        <translation>已过期的证书</translation>
    </message>
    <message>
        <source>서명용이 아닌 인증서</source>
        <translation>非签名用证书</translation>
    </message>
    <message>
        <source>확인할 수 없는 인증서</source>
        <translation>无法验证的证书</translation>
    </message>
</context>
<context>
    <name>DocumentStamps</name>
    <message>
        <source>열린 문서가 없습니다.</source>
        <translation>没有打开的文档。</translation>
    </message>
    <message>
        <source>글을 쓸 글꼴을 찾지 못했습니다.</source>
        <translation>找不到用于书写文字的字体。</translation>
    </message>
    <message>
        <source>도장 이미지를 읽을 수 없습니다.</source>
        <translation>无法读取印章图像。</translation>
    </message>
    <message>
        <source>넣을 문구가 없습니다.</source>
        <translation>没有要插入的文字。</translation>
    </message>
    <message>
        <source>문구를 쓰지 못했습니다.</source>
        <translation>无法写入文字。</translation>
    </message>
</context>
<context>
    <name>DocumentText</name>
    <message>
        <source>원본 글꼴에 없는 글자가 있어 비슷한 글꼴로 대체했습니다.</source>
        <translation>部分字符在原字体中不存在，已替换为相似字体。</translation>
    </message>
    <message>
        <source>원본 글꼴에 없는 글자(%1)는 비슷한 글꼴로 넣었습니다.</source>
        <translation>原字体中没有的字符（%1）已使用相似字体输入。</translation>
    </message>
    <message>
        <source>굵기·크기·색이 다른 글자가 섞여 있던 문단이라 한 가지 모양으로 바뀌었습니다.</source>
        <translation>该段落混有粗细、大小或颜色不同的文字，现已统一为一种样式。</translation>
    </message>
    <message numerus="yes">
        <source>고친 문단이 원래보다 %n줄 길어져 아래 내용과 겹칠 수 있습니다.</source>
        <translation>
            <numerusform>编辑后的段落比原来长 %n 行，可能与下方内容重叠。</numerusform>
        </translation>
    </message>
    <message>
        <source>굵기·크기·색이 다른 글자가 섞여 있던 줄이라 한 가지 모양으로 바뀌었습니다.</source>
        <translation>该行混有粗细、大小或颜色不同的文字，现已统一为一种样式。</translation>
    </message>
    <message>
        <source>고칠 글자를 찾지 못했습니다.</source>
        <translation>找不到要修改的文字。</translation>
    </message>
    <message numerus="yes">
        <source>%n줄은 바꾸지 못했습니다.</source>
        <translation>
            <numerusform>有 %n 行无法替换。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DropHint</name>
    <message>
        <source>여기에 놓아 열기</source>
        <translation>拖放到此处以打开</translation>
    </message>
    <message>
        <source>PDF, CBZ, 이미지 파일</source>
        <translation>PDF、CBZ 和图像文件</translation>
    </message>
</context>
<context>
    <name>ErrorDialog</name>
    <message>
        <source>문제가 생겼습니다</source>
        <translation>出现问题</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>InputDialog</name>
    <message>
        <source>확인</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>문서가 닫혀 되돌리지 않았습니다</source>
        <translation>该文档已关闭，因此未撤消</translation>
    </message>
    <message>
        <source>그 뒤에 다른 편집이 있어 되돌리지 않았습니다</source>
        <translation>之后又有其他编辑，因此未撤消</translation>
    </message>
    <message>
        <source>지난번에 프로그램이 비정상 종료됐습니다. 원인 기록을 저장해 두었습니다.</source>
        <translation>程序上次意外关闭。已保存原因记录。</translation>
    </message>
    <message>
        <source>기록 열기</source>
        <translation>打开记录</translation>
    </message>
    <message>
        <source>나란히 볼 다른 문서를 먼저 여세요 (탭이 2개 이상 필요)</source>
        <translation>请先打开另一个文档以并排查看 (至少需要 2 个标签页)</translation>
    </message>
    <message>
        <source>적용할 가리기 표시가 없습니다. 먼저 영역이나 텍스트를 표시하세요.</source>
        <translation>没有可应用的涂黑标记。请先标记区域或文字。</translation>
    </message>
    <message>
        <source>가리기를 적용하지 못했습니다: </source>
        <translation>无法应用涂黑：</translation>
    </message>
    <message numerus="yes">
        <source>%n개 페이지에 가리기를 적용했습니다</source>
        <translation>
            <numerusform>已对 %n 页应用涂黑</numerusform>
        </translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>가리기를 적용할까요?</source>
        <translation>要应用涂黑吗？</translation>
    </message>
    <message numerus="yes">
        <source>표시한 %n곳의 텍스트, 이미지, 그림이 문서에서 영구히 삭제됩니다. 저장 후에는 되돌릴 수 없습니다.</source>
        <translation>
            <numerusform>已标记的 %n 处文字、图像和图形将从文档中永久删除。保存后无法撤销。</numerusform>
        </translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>영구 삭제</source>
        <translation>永久删除</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>폴더 열기</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>다른 작업이 진행 중입니다. 끝난 뒤 다시 시도하세요.</source>
        <translation>另一项任务正在进行。请在其完成后重试。</translation>
    </message>
    <message>
        <source>글자를 인식하는 중입니다…</source>
        <translation>正在识别文字…</translation>
    </message>
    <message>
        <source>글자를 인식하지 못했습니다: </source>
        <translation>无法识别文字：</translation>
    </message>
    <message>
        <source>이 영역에서 글자를 찾지 못했습니다</source>
        <translation>在此区域中未找到文字</translation>
    </message>
</context>
<context>
    <name>PasswordDialog</name>
    <message>
        <source>암호로 보호된 문서</source>
        <translation>受密码保护的文档</translation>
    </message>
    <message>
        <source>문서 암호</source>
        <translation>文档密码</translation>
    </message>
    <message>
        <source>암호가 맞지 않습니다. 다시 입력하세요.</source>
        <translation>密码不正确，请重新输入。</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>打开</translation>
    </message>
</context>
<context>
    <name>PdfDocument</name>
    <message>
        <source>이 형식은 더 이상 지원하지 않습니다 (EPUB·XPS·FB2)</source>
        <translation>不再支持此格式 (EPUB·XPS·FB2)</translation>
    </message>
    <message>
        <source>이미지를 열 수 없습니다.</source>
        <translation>无法打开图像。</translation>
    </message>
    <message>
        <source>파일을 열 수 없습니다.</source>
        <translation>无法打开文件。</translation>
    </message>
    <message>
        <source>파일을 찾을 수 없습니다. 옮겨졌거나 지워졌을 수 있습니다.</source>
        <translation>找不到文件。它可能已被移动或删除。</translation>
    </message>
    <message>
        <source>파일 내용이 비어 있습니다(0바이트). 저장이 끝나지 않았거나 내려받기가 중간에 끊긴 파일입니다. 원본을 다시 받거나 다시 저장해 주세요.</source>
        <translation>文件内容为空（0 字节）。文件未保存完成，或下载中途中断。请重新下载或重新保存原文件。</translation>
    </message>
    <message>
        <source>파일을 읽을 수 없습니다. 다른 프로그램이 사용 중이거나 읽을 권한이 없습니다.</source>
        <translation>无法读取文件。其他程序正在使用它，或您没有读取权限。</translation>
    </message>
    <message>
        <source>PDF가 아니라 웹페이지(HTML) 파일입니다. 내려받기가 제대로 되지 않았을 수 있습니다.</source>
        <translation>这是网页 (HTML) 文件，而不是 PDF。下载可能未正确完成。</translation>
    </message>
    <message>
        <source>PDF 파일이 아닙니다. 파일 형식을 확인해 주세요.</source>
        <translation>这不是 PDF 文件。请检查文件格式。</translation>
    </message>
    <message>
        <source>파일이 심하게 손상되어 열 수 없습니다.</source>
        <translation>文件严重损坏，无法打开。</translation>
    </message>
    <message>
        <source>복구 파일을 읽을 수 없습니다.</source>
        <translation>无法读取恢复文件。</translation>
    </message>
    <message>
        <source>PDF 문서만 저장할 수 있습니다. &apos;다른 이름으로 저장&apos;을 사용하세요.</source>
        <translation>只能保存 PDF 文档。请使用“另存为”。</translation>
    </message>
    <message>
        <source>열린 문서가 없습니다.</source>
        <translation>没有打开的文档。</translation>
    </message>
    <message>
        <source>파일을 저장할 수 없습니다. 다른 프로그램이 사용 중인지 확인하세요.</source>
        <translation>无法保存文件。请检查是否有其他程序正在使用它。</translation>
    </message>
    <message>
        <source>&apos;%1&apos;에 저장했지만 그 파일을 다시 읽지 못했습니다.
%2</source>
        <translation>已保存到“%1”，但无法重新读取该文件。
%2</translation>
    </message>
    <message>
        <source>%1쪽은 이 문서에 없습니다.</source>
        <translation>本文档中没有第 %1 页。</translation>
    </message>
    <message>
        <source>글을 쓸 글꼴을 찾지 못했습니다.</source>
        <translation>找不到用于书写文字的字体。</translation>
    </message>
    <message>
        <source>압축 파일에서 그림을 찾지 못했습니다.</source>
        <translation>在压缩文件中找不到图片。</translation>
    </message>
    <message>
        <source>파일이 손상되어 읽을 수 있는 페이지가 없습니다. 내려받기나 복사가 끝나지 않은 파일일 수 있습니다.</source>
        <translation>文件已损坏，没有可以读取的页面。可能是下载或复制没有完成的文件。</translation>
    </message>
    <message>
        <source>문서에 페이지가 하나도 없습니다.</source>
        <translation>此文档没有任何页面。</translation>
    </message>
    <message>
        <source>고칠 글자를 찾지 못했습니다.</source>
        <translation>找不到要修改的文字。</translation>
    </message>
    <message>
        <source>문서를 바꿀 수 없습니다.</source>
        <translation>无法更改文档。</translation>
    </message>
    <message>
        <source>취소했습니다.</source>
        <translation>已取消。</translation>
    </message>
    <message>
        <source>페이지를 읽을 수 없습니다.</source>
        <translation>无法读取该页面。</translation>
    </message>
    <message>
        <source>글자 인식 데이터가 설치되어 있지 않습니다.</source>
        <translation>未安装文字识别数据。</translation>
    </message>
    <message>
        <source>이 문서는 통째로 다시 써야 저장할 수 있는데, 그러면 서명이 무효가 됩니다. &apos;용량 줄이기&apos;나 &apos;암호로 보호&apos;로 서명을 지운 사본을 만드세요.</source>
        <translation>此文档只能整体重写后保存，这会使其签名失效。请使用“减小文件大小”或“用密码保护”制作不含签名的副本。</translation>
    </message>
</context>
<context>
    <name>PdfView</name>
    <message>
        <source>%1쪽으로 이동</source>
        <translation>转到第 %1 页</translation>
    </message>
    <message>
        <source>넣을 위치를 클릭하거나 드래그하세요.</source>
        <translation>单击或拖动要放置的位置。</translation>
    </message>
    <message>
        <source>이미지</source>
        <translation>图像</translation>
    </message>
    <message>
        <source>넣었습니다. 위쪽 동그라미를 끌면 돌릴 수 있습니다.</source>
        <translation>已添加。拖动上方的圆圈即可旋转。</translation>
    </message>
    <message>
        <source>가리기 표시를 추가했습니다. &apos;가리기 적용&apos;을 누르면 영구 삭제됩니다.</source>
        <translation>已添加密文标记。点击“应用密文”将永久删除内容。</translation>
    </message>
    <message>
        <source>이 위치에는 편집할 텍스트가 없습니다. 스캔 문서라면 먼저 OCR을 실행하세요.</source>
        <translation>此位置没有可编辑的文字。如果是扫描文档，请先运行 OCR。</translation>
    </message>
    <message>
        <source>글자를 고치지 못했습니다: %1</source>
        <translation>无法修改文字：%1</translation>
    </message>
    <message>
        <source>텍스트를 편집하지 못했습니다: %1</source>
        <translation>无法编辑文字：%1</translation>
    </message>
    <message>
        <source>문단을 편집하지 못했습니다: %1</source>
        <translation>无法编辑段落：%1</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>인쇄</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>인쇄 중…</source>
        <translation>正在打印…</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>열려 있는 문서의 파일에는 인쇄할 수 없습니다. 다른 파일을 고르세요.
%1</source>
        <translation>无法打印到已打开文档正在读取的文件。请选择其他文件。
%1</translation>
    </message>
    <message>
        <source>인쇄를 시작할 수 없습니다. 프린터나 저장할 파일을 확인하세요.</source>
        <translation>无法开始打印。请检查打印机或要保存的文件。</translation>
    </message>
    <message>
        <source>인쇄를 마치지 못했습니다. 프린터나 저장할 파일을 확인하세요.</source>
        <translation>未能完成打印。请检查打印机或要保存的文件。</translation>
    </message>
    <message numerus="yes">
        <source>다음 쪽을 그리지 못해 빈 쪽으로 인쇄했습니다: %1</source>
        <translation>
            <numerusform>以下页面无法绘制，已打印为空白页：%1</numerusform>
        </translation>
    </message>
    <message>
        <source>문서가 닫혀 인쇄를 멈췄습니다.</source>
        <translation>文档已关闭，打印已停止。</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>注释</translation>
    </message>
    <message>
        <source>텍스트 상자</source>
        <translation>文本框</translation>
    </message>
    <message>
        <source>선</source>
        <translation>直线</translation>
    </message>
    <message>
        <source>사각형</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>원</source>
        <translation>圆形</translation>
    </message>
    <message>
        <source>다각형</source>
        <translation>多边形</translation>
    </message>
    <message>
        <source>꺾은선</source>
        <translation>折线</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>荧光笔</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>下划线</translation>
    </message>
    <message>
        <source>물결 밑줄</source>
        <translation>波浪线</translation>
    </message>
    <message>
        <source>취소선</source>
        <translation>删除线</translation>
    </message>
    <message>
        <source>가리기 표시</source>
        <translation>密文标记</translation>
    </message>
    <message>
        <source>스탬프</source>
        <translation>图章</translation>
    </message>
    <message>
        <source>삽입 표시</source>
        <translation>插入标记</translation>
    </message>
    <message>
        <source>펜</source>
        <translation>画笔</translation>
    </message>
    <message>
        <source>첨부 파일</source>
        <translation>附件</translation>
    </message>
    <message>
        <source>주석</source>
        <translation>批注</translation>
    </message>
    <message>
        <source>PFX 파일을 열 수 없습니다.</source>
        <translation>无法打开 PFX 文件。</translation>
    </message>
    <message>
        <source>PFX 암호가 맞지 않거나 파일이 손상되었습니다.</source>
        <translation>PFX 密码不正确或文件已损坏。</translation>
    </message>
    <message>
        <source>서명할 인증서를 찾지 못했습니다.</source>
        <translation>未找到用于签名的证书。</translation>
    </message>
    <message>
        <source>인증서를 저장하지 못했습니다.</source>
        <translation>无法保存证书。</translation>
    </message>
    <message>
        <source>암호로 보호되지 않은 PFX 파일은 저장할 수 없습니다.</source>
        <translation>无法保存未受密码保护的 PFX 文件。</translation>
    </message>
    <message>
        <source>필드</source>
        <translation>字段</translation>
    </message>
</context>
<context>
    <name>RecentFilesModel</name>
    <message>
        <source>방금 전</source>
        <translation>刚刚</translation>
    </message>
    <message numerus="yes">
        <source>%n분 전</source>
        <translation>
            <numerusform>%n分钟前</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n시간 전</source>
        <translation>
            <numerusform>%n小时前</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n일 전</source>
        <translation>
            <numerusform>%n天前</numerusform>
        </translation>
    </message>
    <message>
        <source>파일을 찾을 수 없습니다</source>
        <translation>找不到文件</translation>
    </message>
    <message>
        <source>열 수 없는 파일입니다</source>
        <translation>无法打开此文件</translation>
    </message>
</context>
<context>
    <name>SaveProgressDialog</name>
    <message>
        <source>저장하는 중…</source>
        <translation>正在保存…</translation>
    </message>
</context>
<context>
    <name>SearchModel</name>
    <message>
        <source>정규식 오류: %1</source>
        <translation>正则表达式错误: %1</translation>
    </message>
</context>
<context>
    <name>SidePane</name>
    <message>
        <source>나란히 볼 문서</source>
        <translation>并排显示的文档</translation>
    </message>
    <message>
        <source>함께 스크롤</source>
        <translation>同步滚动</translation>
    </message>
    <message>
        <source>나란히 보기 닫기</source>
        <translation>关闭并排查看</translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <source>뒤로</source>
        <translation>后退</translation>
    </message>
    <message>
        <source>앞으로</source>
        <translation>前进</translation>
    </message>
    <message>
        <source>이전 쪽</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>다음 쪽</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>쪽 번호</source>
        <translation>页码</translation>
    </message>
    <message>
        <source>암호 보호됨</source>
        <translation>受密码保护</translation>
    </message>
    <message>
        <source>저장하지 않은 변경 사항</source>
        <translation>未保存的更改</translation>
    </message>
    <message>
        <source>축소</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>확대/축소 배율</source>
        <translation>缩放比例</translation>
    </message>
    <message>
        <source>확대</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>너비에 맞추기</source>
        <translation>适合宽度</translation>
    </message>
    <message>
        <source>페이지에 맞추기</source>
        <translation>适合页面</translation>
    </message>
    <message>
        <source>두 쪽 보기</source>
        <translation>双页视图</translation>
    </message>
</context>
<context>
    <name>Undo</name>
    <message>
        <source>이미지 글자 고치기</source>
        <translation>修改图像中的文字</translation>
    </message>
    <message>
        <source>이미지 글자 다시 고치기</source>
        <translation>重新修改图像中的文字</translation>
    </message>
    <message>
        <source>문서 정보 변경</source>
        <translation>更改文档属性</translation>
    </message>
    <message>
        <source>글꼴 최적화</source>
        <translation>优化字体</translation>
    </message>
    <message>
        <source>텍스트 추가</source>
        <translation>添加文本</translation>
    </message>
    <message>
        <source>페이지 삭제</source>
        <translation>删除页面</translation>
    </message>
    <message>
        <source>페이지 복제</source>
        <translation>复制页面</translation>
    </message>
    <message>
        <source>페이지 이동</source>
        <translation>移动页面</translation>
    </message>
    <message>
        <source>페이지 회전</source>
        <translation>旋转页面</translation>
    </message>
    <message>
        <source>페이지 자르기</source>
        <translation>裁剪页面</translation>
    </message>
    <message>
        <source>페이지 반으로 나누기</source>
        <translation>将页面对半拆分</translation>
    </message>
    <message>
        <source>빈 페이지 삽입</source>
        <translation>插入空白页</translation>
    </message>
    <message>
        <source>파일 삽입</source>
        <translation>插入文件</translation>
    </message>
    <message>
        <source>페이지 번호</source>
        <translation>页码</translation>
    </message>
    <message>
        <source>워터마크</source>
        <translation>水印</translation>
    </message>
    <message>
        <source>주석 이동</source>
        <translation>移动批注</translation>
    </message>
    <message>
        <source>주석 크기 조정</source>
        <translation>调整批注大小</translation>
    </message>
    <message>
        <source>주석 속성 변경</source>
        <translation>更改批注属性</translation>
    </message>
    <message>
        <source>답글</source>
        <translation>回复</translation>
    </message>
    <message>
        <source>검토 상태</source>
        <translation>审阅状态</translation>
    </message>
    <message>
        <source>회전</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>주석 삭제</source>
        <translation>删除批注</translation>
    </message>
    <message>
        <source>주석 평면화</source>
        <translation>拼合批注</translation>
    </message>
    <message>
        <source>책갈피 추가</source>
        <translation>添加书签</translation>
    </message>
    <message>
        <source>책갈피 삭제</source>
        <translation>删除书签</translation>
    </message>
    <message>
        <source>책갈피 옮기기</source>
        <translation>移动书签</translation>
    </message>
    <message>
        <source>책갈피 이름 바꾸기</source>
        <translation>重命名书签</translation>
    </message>
    <message>
        <source>책갈피 모양</source>
        <translation>书签样式</translation>
    </message>
    <message>
        <source>양식 칸 자동 만들기</source>
        <translation>创建识别的字段</translation>
    </message>
    <message>
        <source>탭 순서</source>
        <translation>Tab 键顺序</translation>
    </message>
    <message>
        <source>양식 필드 속성</source>
        <translation>字段属性</translation>
    </message>
    <message>
        <source>필드 복제</source>
        <translation>复制字段</translation>
    </message>
    <message>
        <source>양식 필드 만들기</source>
        <translation>创建表单字段</translation>
    </message>
    <message>
        <source>링크 만들기</source>
        <translation>创建链接</translation>
    </message>
    <message>
        <source>양식 평면화</source>
        <translation>拼合表单</translation>
    </message>
    <message>
        <source>양식 초기화</source>
        <translation>重置表单</translation>
    </message>
    <message>
        <source>양식 입력</source>
        <translation>填写表单</translation>
    </message>
    <message>
        <source>양식 선택</source>
        <translation>选择表单</translation>
    </message>
    <message>
        <source>개인정보 가리기 표시</source>
        <translation>标记个人信息以涂黑</translation>
    </message>
    <message>
        <source>가리기 적용</source>
        <translation>应用涂黑</translation>
    </message>
    <message>
        <source>영역 지우기</source>
        <translation>擦除区域</translation>
    </message>
    <message>
        <source>숨은 정보 제거</source>
        <translation>删除隐藏信息</translation>
    </message>
    <message>
        <source>문단 편집</source>
        <translation>编辑段落</translation>
    </message>
    <message>
        <source>텍스트 편집</source>
        <translation>编辑文字</translation>
    </message>
    <message>
        <source>텍스트 고치기</source>
        <translation>修改文字</translation>
    </message>
    <message>
        <source>링크 자동 만들기</source>
        <translation>自动创建链接</translation>
    </message>
    <message>
        <source>페이지 역순 정렬</source>
        <translation>倒序排列页面</translation>
    </message>
    <message>
        <source>파일 첨부</source>
        <translation>附加文件</translation>
    </message>
    <message>
        <source>레이어 전환</source>
        <translation>切换图层</translation>
    </message>
    <message>
        <source>간인</source>
        <translation>骑缝章</translation>
    </message>
    <message>
        <source>모든 쪽에 도장</source>
        <translation>在所有页面盖章</translation>
    </message>
    <message>
        <source>목차 자동 만들기</source>
        <translation>自动生成目录</translation>
    </message>
    <message>
        <source>흑백으로 바꾸기</source>
        <translation>转换为灰度</translation>
    </message>
    <message>
        <source>머리글/바닥글</source>
        <translation>页眉/页脚</translation>
    </message>
    <message>
        <source>길이 측정</source>
        <translation>测量长度</translation>
    </message>
    <message>
        <source>면적 측정</source>
        <translation>测量面积</translation>
    </message>
    <message>
        <source>둘레 측정</source>
        <translation>测量周长</translation>
    </message>
    <message>
        <source>쪽 번호 체계</source>
        <translation>页码标签</translation>
    </message>
    <message>
        <source>스캔 보정</source>
        <translation>扫描校正</translation>
    </message>
    <message>
        <source>AI 작업</source>
        <translation>AI 操作</translation>
    </message>
    <message>
        <source>AI 글쓰기</source>
        <translation>AI 写作</translation>
    </message>
    <message>
        <source>찾아 바꾸기</source>
        <translation>查找和替换</translation>
    </message>
</context>
<context>
    <name>UpdateChecker</name>
    <message>
        <source>업데이트 정보를 읽지 못했습니다.</source>
        <translation>无法读取更新信息。</translation>
    </message>
    <message>
        <source>업데이트 서버에 연결하지 못했습니다.</source>
        <translation>无法连接到更新服务器。</translation>
    </message>
</context>
<context>
    <name>Undo</name>
    <message>
        <source>텍스트 상자</source>
        <translation>文本框</translation>
    </message>
    <message>
        <source>이미지 삽입</source>
        <translation>插入图像</translation>
    </message>
    <message>
        <source>펜</source>
        <translation>画笔</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>荧光笔</translation>
    </message>
    <message>
        <source>텍스트 표시</source>
        <translation>标记文本</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>注释</translation>
    </message>
    <message>
        <source>가리기 표시</source>
        <translation>密文标记</translation>
    </message>
    <message>
        <source>도형</source>
        <translation>形状</translation>
    </message>
</context>
<context>
    <name>QuestionDialog</name>
    <message>
        <source>확인</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>FileChoosers</name>
    <message>
        <source>지금 열려 있는 파일에는 저장할 수 없습니다. 다른 이름을 고르세요.</source>
        <translation>无法保存到已打开的文件。请选择其他名称。</translation>
    </message>
    <message>
        <source>이미 있는 파일을 바꿀까요?</source>
        <translation>要替换现有文件吗?</translation>
    </message>
    <message>
        <source>'%1' 파일이 이미 있습니다. 바꾸면 지금 내용은 사라집니다.</source>
        <translation>'%1' 已存在。替换后其现有内容将丢失。</translation>
    </message>
    <message>
        <source>바꾸기</source>
        <translation>替换</translation>
    </message>
    <message>
        <source>새 PDF 문서</source>
        <translation>新建 PDF 文档</translation>
    </message>
    <message>
        <source>PDF 문서 (*.pdf)</source>
        <translation>PDF 文档 (*.pdf)</translation>
    </message>
    <message>
        <source>새 문서를 만들지 못했습니다</source>
        <translation>无法创建新文档</translation>
    </message>
    <message>
        <source>PDF로 바꿀 문서</source>
        <translation>要转换为 PDF 的文档</translation>
    </message>
    <message>
        <source>문서 (*.doc *.docx *.rtf *.odt *.xls *.xlsx *.ods *.csv *.ppt *.pptx *.odp *.hwp *.hwpx)</source>
        <translation>文档 (*.doc *.docx *.rtf *.odt *.xls *.xlsx *.ods *.csv *.ppt *.pptx *.odp *.hwp *.hwpx)</translation>
    </message>
    <message>
        <source>비교할 파일 (새 버전)</source>
        <translation>要比较的文件 (新版本)</translation>
    </message>
    <message>
        <source>모든 파일 (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>지원하는 모든 파일 (*.pdf *.cbz *.svg *.png *.jpg *.jpeg *.tif *.tiff *.bmp *.gif *.webp *.txt *.doc *.docx *.xls *.xlsx *.ppt *.pptx *.hwp *.hwpx)</source>
        <translation>所有支持的文件 (*.pdf *.cbz *.svg *.png *.jpg *.jpeg *.tif *.tiff *.bmp *.gif *.webp *.txt *.doc *.docx *.xls *.xlsx *.ppt *.pptx *.hwp *.hwpx)</translation>
    </message>
    <message>
        <source>이미지 (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.gif *.webp)</source>
        <translation>图像 (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.gif *.webp)</translation>
    </message>
    <message>
        <source>다른 이름으로 저장</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>삽입할 파일 선택</source>
        <translation>选择要插入的文件</translation>
    </message>
    <message>
        <source>PDF와 이미지 (*.pdf *.png *.jpg *.jpeg *.tif *.tiff *.bmp *.webp)</source>
        <translation>PDF 和图像 (*.pdf *.png *.jpg *.jpeg *.tif *.tiff *.bmp *.webp)</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>삽입하지 못했습니다: </source>
        <translation>无法插入: </translation>
    </message>
    <message>
        <source>페이지 추출</source>
        <translation>提取页面</translation>
    </message>
    <message>
        <source>이미지 선택</source>
        <translation>选择图像</translation>
    </message>
    <message>
        <source>이미지 (*.png *.jpg *.jpeg *.bmp *.gif *.webp *.tif *.tiff)</source>
        <translation>图像 (*.png *.jpg *.jpeg *.bmp *.gif *.webp *.tif *.tiff)</translation>
    </message>
    <message numerus="yes">
        <source>%n쪽을 삽입했습니다</source>
        <translation>
            <numerusform>已插入 %n 页</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n개 페이지를 새 파일로 저장했습니다</source>
        <translation>
            <numerusform>已将 %n 页保存为新文件</numerusform>
        </translation>
    </message>
    <message>
        <source>만들지 못했습니다: </source>
        <translation>无法创建：</translation>
    </message>
    <message>
        <source>_소책자</source>
        <translation>_小册子</translation>
    </message>
    <message>
        <source>소책자 PDF 저장</source>
        <translation>保存小册子 PDF</translation>
    </message>
    <message>
        <source>_주석</source>
        <translation>_注释</translation>
    </message>
    <message>
        <source>주석 목록 저장</source>
        <translation>保存注释列表</translation>
    </message>
    <message>
        <source>Excel용 CSV (*.csv)</source>
        <translation>适用于 Excel 的 CSV (*.csv)</translation>
    </message>
    <message>
        <source>텍스트 (*.txt)</source>
        <translation>文本 (*.txt)</translation>
    </message>
    <message>
        <source>_%1쪽모아</source>
        <translation>_%1合1</translation>
    </message>
    <message>
        <source>모아찍기 문서 저장</source>
        <translation>保存多页合一文档</translation>
    </message>
    <message>
        <source>소책자를 만드는 중입니다… %1%</source>
        <translation>正在制作小册子… %1%</translation>
    </message>
    <message>
        <source>소책자를 만들었습니다. 양면 인쇄(짧은 쪽으로 넘김) 후 반으로 접으세요</source>
        <translation>已创建小册子。请双面打印（短边翻转）后对折。</translation>
    </message>
    <message>
        <source>모아찍기 문서를 만드는 중입니다… %1%</source>
        <translation>正在制作多页合一文档… %1%</translation>
    </message>
    <message numerus="yes">
        <source>한 장에 %n쪽씩 모은 PDF를 만들었습니다</source>
        <translation>
            <numerusform>已创建每张 %n 页的 PDF</numerusform>
        </translation>
    </message>
    <message>
        <source>주석 목록을 저장하는 중입니다… %1%</source>
        <translation>正在保存注释列表… %1%</translation>
    </message>
    <message numerus="yes">
        <source>주석 %n개를 저장했습니다</source>
        <translation>
            <numerusform>已保存 %n 条注释</numerusform>
        </translation>
    </message>
    <message>
        <source>폴더 열기</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>합칠 파일 선택</source>
        <translation>选择要合并的文件</translation>
    </message>
    <message>
        <source>합친 문서 저장</source>
        <translation>保存合并的文档</translation>
    </message>
    <message>
        <source>PDF로 만들 이미지 선택 (여러 장 가능)</source>
        <translation>选择要转换为 PDF 的图像（可多选）</translation>
    </message>
    <message>
        <source>이미지 (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.webp *.gif)</source>
        <translation>图像 (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.webp *.gif)</translation>
    </message>
    <message>
        <source>만든 PDF 저장</source>
        <translation>保存创建的 PDF</translation>
    </message>
    <message>
        <source>이미지를 저장할 폴더</source>
        <translation>保存图像的文件夹</translation>
    </message>
    <message>
        <source>나눈 파일을 저장할 폴더</source>
        <translation>保存拆分文件的文件夹</translation>
    </message>
    <message>
        <source>_인쇄용</source>
        <translation>_打印版</translation>
    </message>
    <message>
        <source>내보내기</source>
        <translation>导出</translation>
    </message>
</context>
<context>
    <name>DocumentCommands</name>
    <message>
        <source>붙여 넣을 이미지가 없습니다</source>
        <translation>没有可粘贴的图像</translation>
    </message>
    <message>
        <source>이 링크를 여시겠습니까?
%1</source>
        <translation>要打开此链接吗?
%1</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>열 수 없는 링크입니다: </source>
        <translation>无法打开的链接: </translation>
    </message>
    <message>
        <source>실행 취소</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>다시 실행</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>즐겨찾기는 저장된 파일에만 추가할 수 있습니다. 먼저 저장하세요.</source>
        <translation>只能为已保存的文件添加收藏。请先保存。</translation>
    </message>
    <message>
        <source>%1쪽을 즐겨찾기에서 뺐습니다</source>
        <translation>已将第 %1 页从收藏中移除</translation>
    </message>
    <message>
        <source>%1쪽을 즐겨찾기에 추가했습니다</source>
        <translation>已将第 %1 页添加到收藏</translation>
    </message>
    <message>
        <source>즐겨찾기 보기</source>
        <translation>查看收藏</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>QR 코드 넣기</source>
        <translation>插入二维码</translation>
    </message>
    <message>
        <source>웹 주소, 연락처, 계좌 안내 등 QR 코드로 만들 내용을 입력하세요. 넣을 위치를 클릭하거나 드래그합니다.</source>
        <translation>请输入要制作成二维码的内容,例如网址、联系方式或账户信息。然后点击或拖动选择放置位置。</translation>
    </message>
    <message>
        <source>만들기</source>
        <translation>创建</translation>
    </message>
    <message>
        <source>QR 코드</source>
        <translation>二维码</translation>
    </message>
    <message>
        <source>QR 코드를 만들지 못했습니다</source>
        <translation>无法创建二维码</translation>
    </message>
    <message>
        <source>현재 위치로 책갈피 추가</source>
        <translation>在当前视图位置添加书签</translation>
    </message>
    <message>
        <source>%1쪽의 지금 보이는 위치와 배율(%2%)로 이동하는 책갈피를 만듭니다</source>
        <translation>创建一个书签，跳转到第 %1 页当前可见的位置和缩放比例（%2%）</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>第 %1 页</translation>
    </message>
    <message>
        <source>추가</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>주석을 페이지에 고정했습니다</source>
        <translation>已将注释固定到页面。</translation>
    </message>
    <message numerus="yes">
        <source>%n개 페이지를 삭제했습니다</source>
        <translation>
            <numerusform>已删除 %n 页</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n개 페이지를 %1개로 나눴습니다</source>
        <translation>
            <numerusform>已将 %n 页拆分为 %1 页</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n개 페이지를 복제했습니다</source>
        <translation>
            <numerusform>已复制 %n 页</numerusform>
        </translation>
    </message>
    <message>
        <source>페이지 순서를 거꾸로 바꿨습니다</source>
        <translation>已倒转页面顺序</translation>
    </message>
    <message>
        <source>링크로 만들 새 웹 주소가 없습니다</source>
        <translation>没有可转换为链接的新网址</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>빈 페이지가 없습니다</source>
        <translation>没有空白页</translation>
    </message>
    <message>
        <source>모든 페이지가 비어 있어 삭제하지 않았습니다</source>
        <translation>所有页面都是空白页，因此未删除</translation>
    </message>
    <message numerus="yes">
        <source>빈 페이지 %n개를 삭제했습니다 (%1쪽)</source>
        <translation>
            <numerusform>已删除 %n 个空白页（第 %1 页）</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>웹 주소 %n개를 링크로 만들었습니다</source>
        <translation>
            <numerusform>已将 %n 个网址转换为链接</numerusform>
        </translation>
    </message>
    <message>
        <source>빈 페이지를 찾는 중입니다… %1%</source>
        <translation>正在查找空白页… %1%</translation>
    </message>
    <message>
        <source>웹 주소를 찾는 중입니다… %1%</source>
        <translation>正在查找网址… %1%</translation>
    </message>
    <message>
        <source>첨부 파일을 저장했습니다</source>
        <translation>已保存附件。</translation>
    </message>
    <message>
        <source>폴더 열기</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>저장하지 못했습니다</source>
        <translation>无法保存。</translation>
    </message>
    <message numerus="yes">
        <source>제목 %n개로 목차를 만들었습니다</source>
        <translation>
            <numerusform>已根据 %n 个标题创建目录</numerusform>
        </translation>
    </message>
    <message>
        <source>흑백으로 바꾸는 중입니다… %1%</source>
        <translation>正在转换为灰度… %1%</translation>
    </message>
    <message>
        <source>문서를 흑백으로 바꿨습니다</source>
        <translation>已将文档转换为灰度</translation>
    </message>
    <message>
        <source>제목을 찾는 중입니다… %1%</source>
        <translation>正在查找标题… %1%</translation>
    </message>
    <message>
        <source>머리글/바닥글을 넣는 중입니다… %1%</source>
        <translation>正在添加页眉/页脚… %1%</translation>
    </message>
    <message>
        <source>머리글/바닥글을 넣었습니다</source>
        <translation>已添加页眉/页脚</translation>
    </message>
    <message>
        <source>워터마크를 넣었습니다</source>
        <translation>已添加水印</translation>
    </message>
    <message>
        <source>페이지 번호를 넣었습니다</source>
        <translation>已添加页码</translation>
    </message>
    <message>
        <source>워터마크를 넣는 중입니다… %1%</source>
        <translation>正在添加水印… %1%</translation>
    </message>
    <message>
        <source>페이지 번호를 넣는 중입니다… %1%</source>
        <translation>正在添加页码… %1%</translation>
    </message>
</context>
<context>
    <name>CommandTable</name>
    <message>
        <source>열기</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>다른 이름으로 저장</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>인쇄</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>검색</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>페이지로 이동</source>
        <translation>转到页面</translation>
    </message>
    <message>
        <source>텍스트 추가</source>
        <translation>添加文本</translation>
    </message>
    <message>
        <source>이미지 추가</source>
        <translation>添加图像</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>荧光笔</translation>
    </message>
    <message>
        <source>펜으로 그리기</source>
        <translation>用笔绘制</translation>
    </message>
    <message>
        <source>메모 추가</source>
        <translation>添加便笺</translation>
    </message>
    <message>
        <source>텍스트 상자</source>
        <translation>文本框</translation>
    </message>
    <message>
        <source>사각형</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>화살표</source>
        <translation>箭头</translation>
    </message>
    <message>
        <source>페이지 구성</source>
        <translation>整理页面</translation>
    </message>
    <message>
        <source>페이지 회전 (시계 방향)</source>
        <translation>旋转页面 (顺时针)</translation>
    </message>
    <message>
        <source>페이지 삭제</source>
        <translation>删除页面</translation>
    </message>
    <message>
        <source>빈 페이지 삽입</source>
        <translation>插入空白页</translation>
    </message>
    <message>
        <source>페이지 복제</source>
        <translation>复制页面</translation>
    </message>
    <message>
        <source>즐겨찾기에 이 쪽 추가/해제</source>
        <translation>将此页加入/移出收藏</translation>
    </message>
    <message>
        <source>즐겨찾기 보기</source>
        <translation>查看收藏</translation>
    </message>
    <message>
        <source>Kestrel를 기본 PDF 프로그램으로 설정</source>
        <translation>将 Kestrel 设为默认 PDF 应用</translation>
    </message>
    <message>
        <source>인쇄 미리보기 (오버프린트) 켜기/끄기</source>
        <translation>打印预览 (叠印) 开/关</translation>
    </message>
    <message>
        <source>페이지 좌우 반으로 나누기 (모아찍기 분리)</source>
        <translation>将页面左右拆分 (双页扫描)</translation>
    </message>
    <message>
        <source>페이지 위아래 반으로 나누기</source>
        <translation>将页面上下拆分</translation>
    </message>
    <message>
        <source>파일 위치 열기</source>
        <translation>打开文件位置</translation>
    </message>
    <message>
        <source>파일 경로 복사</source>
        <translation>复制文件路径</translation>
    </message>
    <message>
        <source>경로를 복사했습니다</source>
        <translation>已复制路径</translation>
    </message>
    <message>
        <source>QR 코드 넣기</source>
        <translation>插入二维码</translation>
    </message>
    <message>
        <source>두 문서 나란히 보기</source>
        <translation>并排查看两个文档</translation>
    </message>
    <message>
        <source>새 빈 문서 만들기</source>
        <translation>新建空白文档</translation>
    </message>
    <message>
        <source>자동 스크롤</source>
        <translation>自动滚动</translation>
    </message>
    <message>
        <source>다른 파일 삽입</source>
        <translation>从文件插入</translation>
    </message>
    <message>
        <source>페이지 추출</source>
        <translation>提取页面</translation>
    </message>
    <message>
        <source>암호 해제</source>
        <translation>移除密码</translation>
    </message>
    <message>
        <source>주석 평면화</source>
        <translation>拼合注释</translation>
    </message>
    <message>
        <source>주석을 페이지에 고정했습니다</source>
        <translation>已将注释固定到页面。</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>너비에 맞추기</source>
        <translation>适合宽度</translation>
    </message>
    <message>
        <source>페이지에 맞추기</source>
        <translation>适合页面</translation>
    </message>
    <message>
        <source>실제 크기 (100%)</source>
        <translation>实际大小 (100%)</translation>
    </message>
    <message>
        <source>두 쪽 보기</source>
        <translation>双页视图</translation>
    </message>
    <message>
        <source>연속 스크롤</source>
        <translation>连续滚动</translation>
    </message>
    <message>
        <source>프레젠테이션</source>
        <translation>演示</translation>
    </message>
    <message>
        <source>야간 모드 (문서 어둡게)</source>
        <translation>夜间模式 (调暗文档)</translation>
    </message>
    <message>
        <source>테마: 라이트</source>
        <translation>主题: 浅色</translation>
    </message>
    <message>
        <source>테마: 다크</source>
        <translation>主题: 深色</translation>
    </message>
    <message>
        <source>테마: 시스템 설정</source>
        <translation>主题: 跟随系统</translation>
    </message>
    <message>
        <source>뒤로</source>
        <translation>后退</translation>
    </message>
    <message>
        <source>앞으로</source>
        <translation>前进</translation>
    </message>
    <message>
        <source>구름 테두리 사각형</source>
        <translation>云形矩形</translation>
    </message>
    <message>
        <source>문서 비교</source>
        <translation>比较文档</translation>
    </message>
    <message>
        <source>Office·한글 파일을 PDF로</source>
        <translation>将 Office/韩文 (HWP) 文件转为 PDF</translation>
    </message>
    <message>
        <source>설정</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>단축키 보기</source>
        <translation>显示键盘快捷键</translation>
    </message>
    <message>
        <source>Kestrel 정보</source>
        <translation>关于 Kestrel</translation>
    </message>
    <message>
        <source>책갈피 추가</source>
        <translation>添加书签</translation>
    </message>
    <message>
        <source>현재 위치로 책갈피 추가</source>
        <translation>在当前视图位置添加书签</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>第 %1 页</translation>
    </message>
    <message>
        <source>추가</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>링크 만들기</source>
        <translation>创建链接</translation>
    </message>
    <message>
        <source>양식: 텍스트 칸 만들기</source>
        <translation>表单：创建文本字段</translation>
    </message>
    <message>
        <source>양식: 체크박스 만들기</source>
        <translation>表单：创建复选框</translation>
    </message>
    <message>
        <source>양식 초기화</source>
        <translation>重置表单</translation>
    </message>
    <message>
        <source>양식 평면화</source>
        <translation>拼合表单</translation>
    </message>
    <message>
        <source>양식을 페이지에 고정했습니다</source>
        <translation>已将表单固定到页面。</translation>
    </message>
    <message>
        <source>양식: 필드 속성</source>
        <translation>表单：字段属性</translation>
    </message>
    <message>
        <source>양식: 탭 순서</source>
        <translation>表单：Tab 键顺序</translation>
    </message>
    <message>
        <source>양식: 칸 자동 인식</source>
        <translation>表单：自动识别字段</translation>
    </message>
    <message>
        <source>영역 지우기 (글자·도장·그림을 깨끗이)</source>
        <translation>擦除区域（文字、印章、图片）</translation>
    </message>
    <message>
        <source>지울 곳을 드래그해서 감싸 주세요</source>
        <translation>请拖动框选要擦除的区域</translation>
    </message>
    <message>
        <source>영역 캡처 (이미지로 복사)</source>
        <translation>截取区域（复制为图像）</translation>
    </message>
    <message>
        <source>현재 쪽을 이미지로 복사</source>
        <translation>将当前页复制为图像</translation>
    </message>
    <message>
        <source>현재 쪽을 이미지로 복사했습니다</source>
        <translation>已将当前页复制为图像。</translation>
    </message>
    <message>
        <source>개인정보 자동 가리기 (주민번호·전화·계좌)</source>
        <translation>自动涂黑个人信息（居民登记号码、电话、账号）</translation>
    </message>
    <message>
        <source>숨은 정보 완전 제거</source>
        <translation>彻底删除隐藏信息</translation>
    </message>
    <message>
        <source>가리기 (영역 표시)</source>
        <translation>涂黑（标记区域）</translation>
    </message>
    <message>
        <source>가리기 적용</source>
        <translation>应用涂黑</translation>
    </message>
    <message>
        <source>텍스트 직접 편집</source>
        <translation>直接编辑文字</translation>
    </message>
    <message>
        <source>찾아 바꾸기</source>
        <translation>查找和替换</translation>
    </message>
    <message>
        <source>웹 주소를 링크로 만들기</source>
        <translation>将网址转换为链接</translation>
    </message>
    <message>
        <source>빈 페이지 자동 삭제</source>
        <translation>自动删除空白页</translation>
    </message>
    <message>
        <source>페이지 역순 정렬</source>
        <translation>倒序排列页面</translation>
    </message>
    <message>
        <source>레이어 보기</source>
        <translation>显示图层</translation>
    </message>
    <message>
        <source>파일 첨부</source>
        <translation>附加文件</translation>
    </message>
    <message>
        <source>서명 넣기</source>
        <translation>添加签名</translation>
    </message>
    <message>
        <source>도장 만들기</source>
        <translation>制作印章</translation>
    </message>
    <message>
        <source>도장 바꾸기 (기존 도장과 (인)을 지우고 새로 찍기)</source>
        <translation>更换印章（擦除原有印章和“(印)”，重新盖章）</translation>
    </message>
    <message>
        <source>지울 도장과 (인) 글자를 드래그해서 감싸 주세요</source>
        <translation>请拖动框住要擦除的印章和“(印)”字样</translation>
    </message>
    <message>
        <source>간인 찍기 · 모든 쪽에 도장</source>
        <translation>加盖骑缝章 · 在所有页面盖章</translation>
    </message>
    <message>
        <source>인증서로 디지털 서명</source>
        <translation>使用证书进行数字签名</translation>
    </message>
    <message>
        <source>서명 확인</source>
        <translation>验证签名</translation>
    </message>
    <message>
        <source>흑백으로 바꾸기</source>
        <translation>转换为灰度</translation>
    </message>
    <message>
        <source>목차 자동 만들기</source>
        <translation>自动生成目录</translation>
    </message>
    <message>
        <source>소책자 만들기 (반 접어 인쇄)</source>
        <translation>制作小册子（对折打印）</translation>
    </message>
    <message>
        <source>페이지 크기 통일 (A4 등)</source>
        <translation>统一页面大小（A4 等）</translation>
    </message>
    <message>
        <source>모아찍기: 한 장에 2쪽</source>
        <translation>多页合一：每张 2 页</translation>
    </message>
    <message>
        <source>모아찍기: 한 장에 4쪽</source>
        <translation>多页合一：每张 4 页</translation>
    </message>
    <message>
        <source>주석 목록 내보내기 (Excel/텍스트)</source>
        <translation>导出注释列表（Excel/文本）</translation>
    </message>
    <message>
        <source>압축하여 용량 줄이기</source>
        <translation>压缩以减小文件大小</translation>
    </message>
    <message>
        <source>암호 설정</source>
        <translation>设置密码</translation>
    </message>
    <message>
        <source>워터마크 추가</source>
        <translation>添加水印</translation>
    </message>
    <message>
        <source>페이지 번호 추가</source>
        <translation>添加页码</translation>
    </message>
    <message>
        <source>문서 속성</source>
        <translation>文档属性</translation>
    </message>
    <message>
        <source>쪽 번호 체계</source>
        <translation>页码标签</translation>
    </message>
    <message>
        <source>머리글/바닥글</source>
        <translation>页眉/页脚</translation>
    </message>
    <message>
        <source>베이츠 번호</source>
        <translation>贝茨编号</translation>
    </message>
    <message>
        <source>길이 측정</source>
        <translation>测量长度</translation>
    </message>
    <message>
        <source>면적 측정</source>
        <translation>测量面积</translation>
    </message>
    <message>
        <source>둘레 측정</source>
        <translation>测量周长</translation>
    </message>
    <message>
        <source>측정 축척 설정</source>
        <translation>测量比例尺设置</translation>
    </message>
    <message>
        <source>이미지를 PDF로 만들기</source>
        <translation>将图像转换为 PDF</translation>
    </message>
    <message>
        <source>여러 파일 일괄 처리</source>
        <translation>批量处理多个文件</translation>
    </message>
    <message>
        <source>책갈피(목차)별로 나누기</source>
        <translation>按书签（目录）拆分</translation>
    </message>
    <message>
        <source>용량별로 나누기 (10MB씩)</source>
        <translation>按大小拆分（每份 10MB）</translation>
    </message>
    <message>
        <source>파일 합치기</source>
        <translation>合并文件</translation>
    </message>
    <message>
        <source>문서 나누기</source>
        <translation>拆分文档</translation>
    </message>
    <message>
        <source>이미지 모두 추출</source>
        <translation>提取所有图像</translation>
    </message>
    <message>
        <source>영역 글자 인식 (이미지 속 글자를 텍스트로)</source>
        <translation>识别区域文字（将图片中的文字转为文本）</translation>
    </message>
    <message>
        <source>이 쪽 글자 읽기 (OCR)</source>
        <translation>读取本页文字（OCR）</translation>
    </message>
    <message>
        <source>스캔 문서 보정 (기울기·배경)</source>
        <translation>校正扫描文档（倾斜、背景）</translation>
    </message>
    <message>
        <source>이미지 글자 고치기 (사진·스캔 속 글자 수정)</source>
        <translation>修改图像中的文字 (照片和扫描件)</translation>
    </message>
    <message>
        <source>고칠 글자를 드래그해서 감싸 주세요</source>
        <translation>请拖动框选要修改的文字</translation>
    </message>
    <message>
        <source>표를 Excel로 내보내기</source>
        <translation>将表格导出到 Excel</translation>
    </message>
    <message>
        <source>PowerPoint로 변환</source>
        <translation>转换为 PowerPoint</translation>
    </message>
    <message>
        <source>인쇄용 PDF (글자 아웃라인)</source>
        <translation>打印用 PDF（文字转轮廓）</translation>
    </message>
    <message>
        <source>Word로 변환</source>
        <translation>转换为 Word</translation>
    </message>
    <message>
        <source>이미지로 변환 (PNG)</source>
        <translation>转换为图像 (PNG)</translation>
    </message>
    <message>
        <source>텍스트로 변환</source>
        <translation>转换为文本</translation>
    </message>
    <message>
        <source>ODT로 변환</source>
        <translation>转换为 ODT</translation>
    </message>
    <message>
        <source>HTML로 변환</source>
        <translation>转换为 HTML</translation>
    </message>
    <message>
        <source>글자 인식 (OCR)</source>
        <translation>文字识别 (OCR)</translation>
    </message>
    <message>
        <source>소리 내어 읽기</source>
        <translation>朗读</translation>
    </message>
    <message>
        <source>AI 설정 (Claude·ChatGPT·Gemini·로컬)</source>
        <translation>AI 设置（Claude·ChatGPT·Gemini·本地）</translation>
    </message>
    <message>
        <source>AI 도우미 열기 (문서에 질문하기)</source>
        <translation>打开 AI 助手（向文档提问）</translation>
    </message>
    <message>
        <source>AI로 문서 요약</source>
        <translation>用 AI 总结文档</translation>
    </message>
    <message>
        <source>요약</source>
        <translation>摘要</translation>
    </message>
    <message>
        <source>AI로 핵심 정리 (기한·금액·당사자)</source>
        <translation>用 AI 整理要点（期限、金额、当事方）</translation>
    </message>
    <message>
        <source>핵심 정리</source>
        <translation>要点整理</translation>
    </message>
    <message>
        <source>PDF/A로 변환 (보관용 사본)</source>
        <translation>转换为 PDF/A（存档副本）</translation>
    </message>
</context>
<context>
    <name>ModeBar</name>
    <message>
        <source>보기</source>
        <translation>查看</translation>
    </message>
    <message>
        <source>주석</source>
        <translation>注释</translation>
    </message>
    <message>
        <source>편집</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>페이지</source>
        <translation>页面</translation>
    </message>
    <message>
        <source>양식</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>서명</source>
        <translation>签名</translation>
    </message>
    <message>
        <source>보호</source>
        <translation>保护</translation>
    </message>
    <message>
        <source>변환</source>
        <translation>转换</translation>
    </message>
    <message>
        <source>도구</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>실행 취소: </source>
        <translation>撤销: </translation>
    </message>
    <message>
        <source>실행 취소</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>다시 실행</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>인쇄</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>찾기</source>
        <translation>查找</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>더 보기</source>
        <translation>更多</translation>
    </message>
    <message>
        <source>열기…</source>
        <translation>打开…</translation>
    </message>
    <message>
        <source>다른 이름으로 저장…</source>
        <translation>另存为…</translation>
    </message>
    <message>
        <source>폴더에서 보기</source>
        <translation>在文件夹中显示</translation>
    </message>
    <message>
        <source>경로 복사</source>
        <translation>复制路径</translation>
    </message>
    <message>
        <source>경로를 복사했습니다</source>
        <translation>已复制路径</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Kestrel 정보</source>
        <translation>关于 Kestrel</translation>
    </message>
    <message>
        <source>압축하여 저장…</source>
        <translation>压缩并保存…</translation>
    </message>
    <message>
        <source>암호로 보호…</source>
        <translation>用密码保护…</translation>
    </message>
    <message>
        <source>문서 속성</source>
        <translation>文档属性</translation>
    </message>
    <message>
        <source>AI 도우미 · 요약, 질문, 번역</source>
        <translation>AI 助手 · 摘要、提问、翻译</translation>
    </message>
</context>
<context>
    <name>UpdateBanner</name>
    <message>
        <source>새 버전 v%1이 나왔습니다</source>
        <translation>新版本 v%1 已发布</translation>
    </message>
    <message>
        <source>나중에 (다음에 켤 때 다시 알림)</source>
        <translation>稍后 (下次启动时再提醒)</translation>
    </message>
    <message>
        <source>지금 쓰시는 버전은 v%1입니다.</source>
        <translation>您当前使用的版本是 v%1。</translation>
    </message>
    <message>
        <source>이 버전 건너뛰기</source>
        <translation>跳过此版本</translation>
    </message>
    <message>
        <source>알림 끄기</source>
        <translation>关闭通知</translation>
    </message>
    <message>
        <source>새 버전 알림을 껐습니다. 설정 &gt; 업데이트에서 다시 켤 수 있습니다.</source>
        <translation>已关闭新版本通知。可在 设置 &gt; 更新 中重新开启。</translation>
    </message>
    <message>
        <source>받기</source>
        <translation>获取</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>닫기</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>파일 열기</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>기능 검색, 페이지 이동…</source>
        <translation>搜索功能、转到页面…</translation>
    </message>
    <message>
        <source>라이트 테마</source>
        <translation>浅色主题</translation>
    </message>
    <message>
        <source>다크 테마</source>
        <translation>深色主题</translation>
    </message>
    <message>
        <source>최소화</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>이전 크기로 복원</source>
        <translation>向下还原</translation>
    </message>
    <message>
        <source>최대화</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>창 닫기</source>
        <translation>关闭窗口</translation>
    </message>
    <message>
        <source>다른 탭 모두 닫기</source>
        <translation>关闭其他标签页</translation>
    </message>
    <message>
        <source>오른쪽 탭 모두 닫기</source>
        <translation>关闭右侧标签页</translation>
    </message>
    <message>
        <source>모든 탭 닫기</source>
        <translation>关闭所有标签页</translation>
    </message>
    <message>
        <source>맨 앞으로 이동</source>
        <translation>移到最前</translation>
    </message>
    <message>
        <source>맨 뒤로 이동</source>
        <translation>移到最后</translation>
    </message>
    <message>
        <source>파일 경로 복사</source>
        <translation>复制文件路径</translation>
    </message>
    <message>
        <source>폴더에서 보기</source>
        <translation>在文件夹中显示</translation>
    </message>
    <message>
        <source>설정</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>모든 탭</source>
        <translation>所有标签页</translation>
    </message>
</context>
<context>
    <name>SelectionBar</name>
    <message>
        <source>복사</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>복사했습니다</source>
        <translation>已复制</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>荧光笔</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>下划线</translation>
    </message>
    <message>
        <source>취소선</source>
        <translation>删除线</translation>
    </message>
    <message>
        <source>이 문서에서 찾기</source>
        <translation>在此文档中查找</translation>
    </message>
    <message>
        <source>웹에서 번역</source>
        <translation>在网页上翻译</translation>
    </message>
    <message>
        <source>가리기 표시</source>
        <translation>标记涂黑</translation>
    </message>
    <message>
        <source>이 글자를 문서 전체에서 바꾸기</source>
        <translation>在整个文档中替换此文字</translation>
    </message>
    <message>
        <source>AI에게 묻기 (설명·번역·요약)</source>
        <translation>询问 AI（解释、翻译、摘要）</translation>
    </message>
    <message>
        <source>쉽게 설명해 줘</source>
        <translation>通俗地解释</translation>
    </message>
    <message>
        <source>한국어로 번역</source>
        <translation>翻译成韩语</translation>
    </message>
    <message>
        <source>영어로 번역</source>
        <translation>翻译成英语</translation>
    </message>
    <message>
        <source>짧게 요약</source>
        <translation>简短摘要</translation>
    </message>
</context>
<context>
    <name>PageContextMenu</name>
    <message>
        <source>복사</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>荧光笔</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>下划线</translation>
    </message>
    <message>
        <source>이미지 붙여넣기</source>
        <translation>粘贴图片</translation>
    </message>
    <message>
        <source>주석 삭제</source>
        <translation>删除批注</translation>
    </message>
    <message>
        <source>이 쪽 텍스트 모두 선택</source>
        <translation>选择此页的全部文本</translation>
    </message>
    <message>
        <source>메모 추가</source>
        <translation>添加便笺</translation>
    </message>
    <message>
        <source>쪽 회전</source>
        <translation>旋转页面</translation>
    </message>
    <message>
        <source>인쇄…</source>
        <translation>打印…</translation>
    </message>
    <message>
        <source>이 쪽에 책갈피 추가</source>
        <translation>为此页添加书签</translation>
    </message>
    <message>
        <source>책갈피 추가</source>
        <translation>添加书签</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>第 %1 页</translation>
    </message>
    <message>
        <source>추가</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>가리기 표시</source>
        <translation>标记涂黑</translation>
    </message>
    <message>
        <source>영역 캡처</source>
        <translation>截取区域</translation>
    </message>
    <message>
        <source>이 쪽을 이미지로 복사</source>
        <translation>将此页复制为图像</translation>
    </message>
    <message>
        <source>현재 쪽을 이미지로 복사했습니다</source>
        <translation>已将当前页复制为图像。</translation>
    </message>
    <message>
        <source>문서 전체에서 바꾸기…</source>
        <translation>在整个文档中替换…</translation>
    </message>
    <message>
        <source>텍스트 편집</source>
        <translation>编辑文字</translation>
    </message>
    <message>
        <source>영역 글자 인식</source>
        <translation>识别区域文字</translation>
    </message>
    <message>
        <source>이미지 글자 고치기</source>
        <translation>修改图像中的文字</translation>
    </message>
    <message>
        <source>고칠 글자를 드래그해서 감싸 주세요</source>
        <translation>请拖动框选要修改的文字</translation>
    </message>
    <message>
        <source>여기서부터 읽기</source>
        <translation>从这里朗读</translation>
    </message>
    <message>
        <source>AI로 설명</source>
        <translation>用 AI 解释</translation>
    </message>
    <message>
        <source>AI로 번역 (한국어)</source>
        <translation>用 AI 翻译（韩语）</translation>
    </message>
</context>
<context>
    <name>InlineTextEditor</name>
    <message>
        <source>쓰지 못한 글을 클립보드에 복사했습니다</source>
        <translation>已将未能写入的文字复制到剪贴板</translation>
    </message>
    <message>
        <source>쓰지 못한 글을 클립보드에 복사했습니다: %1</source>
        <translation>已将未能写入的文字复制到剪贴板：%1</translation>
    </message>
    <message>
        <source>메모를 입력하세요</source>
        <translation>请输入便笺</translation>
    </message>
    <message>
        <source>내용</source>
        <translation>内容</translation>
    </message>
    <message>
        <source>입력할 글</source>
        <translation>要输入的文字</translation>
    </message>
    <message>
        <source>끌어서 옮기기</source>
        <translation>拖动以移动</translation>
    </message>
    <message>
        <source>크기 조절</source>
        <translation>调整大小</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Ctrl+Enter 적용 · Esc 취소</source>
        <translation>Ctrl+Enter 应用 · Esc 取消</translation>
    </message>
    <message>
        <source>Enter 적용 · Esc 취소</source>
        <translation>Enter 应用 · Esc 取消</translation>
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
        <translation>浅绿色</translation>
    </message>
    <message>
        <source>하늘색</source>
        <translation>天蓝色</translation>
    </message>
    <message>
        <source>분홍</source>
        <translation>粉色</translation>
    </message>
    <message>
        <source>검정</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>파랑</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>빨강</source>
        <translation>红色</translation>
    </message>
    <message>
        <source>초록</source>
        <translation>绿色</translation>
    </message>
    <message>
        <source>주황</source>
        <translation>橙色</translation>
    </message>
    <message>
        <source>왼쪽으로 15° (Shift+[ · [는 1°)</source>
        <translation>向左 15° (Shift+[ · [ 为 1°)</translation>
    </message>
    <message>
        <source>오른쪽으로 15° (Shift+] · ]는 1°)</source>
        <translation>向右 15° (Shift+] · ] 为 1°)</translation>
    </message>
    <message>
        <source>내용 편집</source>
        <translation>编辑内容</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>OutlinePanel</name>
    <message>
        <source>모두 펼치기</source>
        <translation>全部展开</translation>
    </message>
    <message>
        <source>모두 접기</source>
        <translation>全部折叠</translation>
    </message>
    <message>
        <source>목차 목록</source>
        <translation>书签列表</translation>
    </message>
    <message>
        <source>접기</source>
        <translation>折叠</translation>
    </message>
    <message>
        <source>펼치기</source>
        <translation>展开</translation>
    </message>
    <message>
        <source>이 문서에는 목차가 없습니다</source>
        <translation>此文档没有书签</translation>
    </message>
    <message>
        <source>책갈피</source>
        <translation>书签</translation>
    </message>
    <message>
        <source>현재 위치로 책갈피 추가 (보이는 위치와 배율)</source>
        <translation>在当前位置添加书签（可见位置和缩放）</translation>
    </message>
    <message>
        <source>책갈피 추가</source>
        <translation>添加书签</translation>
    </message>
    <message>
        <source>%1쪽에 책갈피를 만듭니다</source>
        <translation>在第 %1 页创建书签</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>第 %1 页</translation>
    </message>
    <message>
        <source>추가</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>책갈피 이름 바꾸기</source>
        <translation>重命名书签</translation>
    </message>
    <message>
        <source>이름 바꾸기</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>굵게</source>
        <translation>粗体</translation>
    </message>
    <message>
        <source>기울임</source>
        <translation>斜体</translation>
    </message>
    <message>
        <source>색</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>책갈피 목록이 바뀌었습니다. 다시 시도하세요.</source>
        <translation>书签列表已更改，请重试。</translation>
    </message>
</context>
<context>
    <name>SidePanel</name>
    <message>
        <source>페이지</source>
        <translation>页面</translation>
    </message>
    <message>
        <source>목차</source>
        <translation>目录</translation>
    </message>
    <message>
        <source>즐겨찾기</source>
        <translation>收藏</translation>
    </message>
    <message>
        <source>찾기</source>
        <translation>查找</translation>
    </message>
    <message>
        <source>주석</source>
        <translation>注释</translation>
    </message>
    <message>
        <source>첨부</source>
        <translation>附件</translation>
    </message>
    <message>
        <source>서명</source>
        <translation>签名</translation>
    </message>
    <message>
        <source>비교</source>
        <translation>比较</translation>
    </message>
    <message>
        <source>레이어</source>
        <translation>图层</translation>
    </message>
    <message>
        <source>패널 닫기</source>
        <translation>关闭面板</translation>
    </message>
</context>
<context>
    <name>ThumbnailPanel</name>
    <message>
        <source>%1쪽을 즐겨찾기에서 뺐습니다</source>
        <translation>已将第 %1 页从收藏中移除</translation>
    </message>
    <message>
        <source>%1쪽을 즐겨찾기에 추가했습니다</source>
        <translation>已将第 %1 页添加到收藏</translation>
    </message>
    <message>
        <source>페이지 목록</source>
        <translation>页面列表</translation>
    </message>
    <message>
        <source>오른쪽으로 회전</source>
        <translation>向右旋转</translation>
    </message>
    <message>
        <source>왼쪽으로 회전</source>
        <translation>向左旋转</translation>
    </message>
    <message>
        <source>즐겨찾기에서 빼기</source>
        <translation>从收藏中移除</translation>
    </message>
    <message>
        <source>이 쪽 즐겨찾기에 추가</source>
        <translation>将此页添加到收藏</translation>
    </message>
    <message>
        <source>뒤에 빈 페이지 삽입</source>
        <translation>在后面插入空白页</translation>
    </message>
    <message>
        <source>이 페이지 추출…</source>
        <translation>提取此页…</translation>
    </message>
    <message>
        <source>좌우 반으로 나누기</source>
        <translation>左右拆分</translation>
    </message>
    <message>
        <source>페이지 삭제</source>
        <translation>删除页面</translation>
    </message>
    <message numerus="yes">
        <source>선택한 %n개 페이지 추출…</source>
        <translation>
            <numerusform>提取所选的 %n 页…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>선택한 %n개 페이지 삭제</source>
        <translation>
            <numerusform>删除所选的 %n 页</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FavoritesPanel</name>
    <message>
        <source>이 문서</source>
        <translation>此文档</translation>
    </message>
    <message>
        <source>다른 문서</source>
        <translation>其他文档</translation>
    </message>
    <message>
        <source>이 쪽 즐겨찾기 해제</source>
        <translation>取消此页收藏</translation>
    </message>
    <message>
        <source>이 쪽을 즐겨찾기에 추가</source>
        <translation>将此页添加到收藏</translation>
    </message>
    <message>
        <source>즐겨찾기가 없습니다.
자주 보는 쪽에서 Ctrl+D를 누르면 여기에 모아 두고, 나중에 바로 그 쪽을 열 수 있습니다.</source>
        <translation>还没有收藏。
在常看的页面按 Ctrl+D 即可收集到这里，以后可直接打开该页。</translation>
    </message>
    <message>
        <source>즐겨찾기 목록</source>
        <translation>收藏列表</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>第 %1 页</translation>
    </message>
    <message>
        <source>이름 바꾸기</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>즐겨찾기 이름</source>
        <translation>收藏名称</translation>
    </message>
    <message>
        <source>목록에 보일 이름을 정하세요.</source>
        <translation>请设定在列表中显示的名称。</translation>
    </message>
    <message>
        <source>바꾸기</source>
        <translation>更改</translation>
    </message>
    <message>
        <source>즐겨찾기에서 빼기</source>
        <translation>从收藏中移除</translation>
    </message>
</context>
<context>
    <name>StartPage</name>
    <message>
        <source>열기</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>고정 해제</source>
        <translation>取消固定</translation>
    </message>
    <message>
        <source>맨 앞에 고정</source>
        <translation>固定到最前</translation>
    </message>
    <message>
        <source>폴더에서 보기</source>
        <translation>在文件夹中显示</translation>
    </message>
    <message>
        <source>목록에서 제거</source>
        <translation>从列表中移除</translation>
    </message>
    <message>
        <source>안녕하세요, %1님</source>
        <translation>你好，%1</translation>
    </message>
    <message>
        <source>오늘은 어떤 문서를 다룰까요?</source>
        <translation>今天要处理哪份文档？</translation>
    </message>
    <message>
        <source>팁: &lt;b&gt;Ctrl+K&lt;/b&gt;를 누르고 하고 싶은 일을 쓰세요. &quot;회전&quot;, &quot;다크&quot;, &quot;ㅎㅈ&quot;처럼 초성만 써도 찾습니다.</source>
        <translation>提示：按 &lt;b&gt;Ctrl+K&lt;/b&gt; 并输入想做的事，例如 &quot;旋转&quot;、&quot;深色&quot;、&quot;打印&quot;。</translation>
    </message>
    <message>
        <source>해 보기</source>
        <translation>试一试</translation>
    </message>
    <message>
        <source>다시 보지 않기</source>
        <translation>不再显示</translation>
    </message>
    <message>
        <source>PDF 파일을 두 번 클릭하면 Kestrel로 열리게 할까요?</source>
        <translation>双击 PDF 文件时用 Kestrel 打开吗？</translation>
    </message>
    <message>
        <source>기본 프로그램으로 설정</source>
        <translation>设为默认程序</translation>
    </message>
    <message>
        <source>다시 묻지 않기 (설정에서 언제든 바꿀 수 있습니다)</source>
        <translation>不再询问 (可随时在设置中更改)</translation>
    </message>
    <message>
        <source>PDF를 여기로 끌어다 놓거나 클릭해서 여세요</source>
        <translation>将 PDF 拖到此处或点击打开</translation>
    </message>
    <message>
        <source>PDF · 1GB가 넘는 파일도 바로 열립니다</source>
        <translation>PDF · 超过 1GB 的文件也能立即打开</translation>
    </message>
    <message>
        <source>파일 열기</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>새 문서</source>
        <translation>新建文档</translation>
    </message>
    <message>
        <source>빠른 작업</source>
        <translation>快捷操作</translation>
    </message>
    <message>
        <source>페이지 정리</source>
        <translation>整理页面</translation>
    </message>
    <message>
        <source>순서 바꾸기, 회전, 삭제</source>
        <translation>重新排序、旋转、删除</translation>
    </message>
    <message>
        <source>Office·한글 → PDF</source>
        <translation>Office/韩文 (HWP) → PDF</translation>
    </message>
    <message>
        <source>Word, Excel, HWP 변환</source>
        <translation>转换 Word、Excel、HWP</translation>
    </message>
    <message>
        <source>즐겨찾기</source>
        <translation>收藏</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>第 %1 页</translation>
    </message>
    <message>
        <source>최근 파일</source>
        <translation>最近的文件</translation>
    </message>
    <message>
        <source>목록 지우기</source>
        <translation>清除列表</translation>
    </message>
    <message>
        <source>최근에 연 파일이 여기에 표시됩니다</source>
        <translation>最近打开的文件将显示在这里</translation>
    </message>
    <message>
        <source>Kestrel %1 · 무료 · 광고와 추적 없음</source>
        <translation>Kestrel %1 · 免费 · 无广告、无跟踪</translation>
    </message>
    <message>
        <source>만든 사람</source>
        <translation>制作者</translation>
    </message>
    <message>
        <source>Kestrel 팀</source>
        <translation>Kestrel 团队</translation>
    </message>
    <message numerus="yes">
        <source>%n개 페이지</source>
        <translation>
            <numerusform>%n 页</numerusform>
        </translation>
    </message>
    <message>
        <source>PDF 편집</source>
        <translation>编辑 PDF</translation>
    </message>
    <message>
        <source>글자를 클릭해 바로 고치기</source>
        <translation>点击文字直接修改</translation>
    </message>
    <message>
        <source>서명하기</source>
        <translation>签名</translation>
    </message>
    <message>
        <source>서명과 도장을 끌어다 넣기</source>
        <translation>拖入签名和印章</translation>
    </message>
    <message>
        <source>용량 줄이기</source>
        <translation>减小文件大小</translation>
    </message>
    <message>
        <source>이미지를 다시 압축해 가볍게</source>
        <translation>重新压缩图像以减小体积</translation>
    </message>
    <message>
        <source>암호 설정</source>
        <translation>设置密码</translation>
    </message>
    <message>
        <source>AES-256으로 안전하게</source>
        <translation>以 AES-256 安全保护</translation>
    </message>
    <message>
        <source>파일 합치기</source>
        <translation>合并文件</translation>
    </message>
    <message>
        <source>여러 PDF와 이미지를 하나로</source>
        <translation>将多个 PDF 和图像合而为一</translation>
    </message>
    <message>
        <source>이미지 → PDF</source>
        <translation>图像 → PDF</translation>
    </message>
    <message>
        <source>사진·스캔을 A4 PDF로</source>
        <translation>将照片/扫描件转为 A4 PDF</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>설정</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>테마</source>
        <translation>主题</translation>
    </message>
    <message>
        <source>시스템</source>
        <translation>系统</translation>
    </message>
    <message>
        <source>라이트</source>
        <translation>浅色</translation>
    </message>
    <message>
        <source>다크</source>
        <translation>深色</translation>
    </message>
    <message>
        <source>언어 · Language</source>
        <translation>语言 · Language</translation>
    </message>
    <message>
        <source>시스템 언어 따르기</source>
        <translation>跟随系统语言</translation>
    </message>
    <message>
        <source>문서를 열 때 확대</source>
        <translation>打开文档时的缩放</translation>
    </message>
    <message>
        <source>직접 지정 (100%)</source>
        <translation>自定义 (100%)</translation>
    </message>
    <message>
        <source>너비에 맞추기</source>
        <translation>适合宽度</translation>
    </message>
    <message>
        <source>페이지에 맞추기</source>
        <translation>适合页面</translation>
    </message>
    <message>
        <source>기본 PDF 프로그램</source>
        <translation>默认 PDF 程序</translation>
    </message>
    <message>
        <source>PDF 파일을 두 번 클릭하면 Kestrel로 열립니다.</source>
        <translation>双击 PDF 文件会用 Kestrel 打开。</translation>
    </message>
    <message>
        <source>지금은 PDF 파일이 다른 프로그램으로 열립니다.</source>
        <translation>目前 PDF 文件由其他程序打开。</translation>
    </message>
    <message>
        <source>기본 프로그램으로 설정</source>
        <translation>设为默认</translation>
    </message>
    <message>
        <source>동작</source>
        <translation>行为</translation>
    </message>
    <message>
        <source>다시 실행하면 지난번에 열었던 문서 열기</source>
        <translation>再次启动时打开上次的文档</translation>
    </message>
    <message>
        <source>문서 여백을 어둡게 표시하는 야간 모드로 시작</source>
        <translation>以深色文档边距的夜间模式启动</translation>
    </message>
    <message>
        <source>파일 관리자에서 PDF 첫 쪽을 미리보기 그림(썸네일)으로 표시</source>
        <translation>在文件管理器中以缩略图显示 PDF 首页</translation>
    </message>
    <message>
        <source>이 컴퓨터의 모든 사용자에게 켜져 있습니다.</source>
        <translation>已为此计算机的所有用户打开。</translation>
    </message>
    <message>
        <source>업데이트</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>새 버전이 나오면 알려 주기</source>
        <translation>有新版本时通知我</translation>
    </message>
    <message>
        <source>확인 주기</source>
        <translation>检查间隔</translation>
    </message>
    <message>
        <source>프로그램을 켤 때마다</source>
        <translation>每次启动程序时</translation>
    </message>
    <message>
        <source>하루에 한 번</source>
        <translation>每天一次</translation>
    </message>
    <message>
        <source>일주일에 한 번</source>
        <translation>每周一次</translation>
    </message>
    <message>
        <source>확인할 때 %1에 지금 쓰는 버전 번호만 보냅니다. 새 버전은 저절로 설치되지 않고, 알림에서 &apos;받기&apos;를 눌러야 내려받는 곳이 열립니다.</source>
        <translation>检查时只向 %1 发送当前使用的版本号。新版本不会自动安装，只有在通知中按下“获取”才会打开下载页面。</translation>
    </message>
    <message>
        <source>%1에 접속하지 않습니다. 새 버전은 아래 &apos;지금 확인&apos;으로 언제든 직접 확인할 수 있습니다.</source>
        <translation>不会连接 %1。可以随时用下面的“立即检查”查找新版本。</translation>
    </message>
    <message>
        <source>확인 중…</source>
        <translation>正在检查…</translation>
    </message>
    <message>
        <source>지금 확인</source>
        <translation>立即检查</translation>
    </message>
    <message>
        <source>지금 버전 v%1 · 마지막 확인 %2</source>
        <translation>当前版本 v%1 · 上次检查 %2</translation>
    </message>
    <message>
        <source>지금 버전 v%1</source>
        <translation>当前版本 v%1</translation>
    </message>
    <message>
        <source>새 버전 v%1이 나왔습니다</source>
        <translation>新版本 v%1 已发布</translation>
    </message>
    <message>
        <source>최신 버전을 쓰고 있습니다 (v%1)</source>
        <translation>您使用的是最新版本 (v%1)</translation>
    </message>
    <message>
        <source>받기</source>
        <translation>获取</translation>
    </message>
    <message>
        <source>v%1은 알리지 않도록 건너뛰었습니다.</source>
        <translation>已跳过 v%1，不再通知。</translation>
    </message>
    <message>
        <source>다시 알리기</source>
        <translation>重新通知</translation>
    </message>
    <message>
        <source>서명 이름</source>
        <translation>签名姓名</translation>
    </message>
    <message>
        <source>Kestrel 정보</source>
        <translation>关于 Kestrel</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>편집</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>영역 지우기로 지운 자리</source>
        <translation>用“擦除区域”擦除的位置</translation>
    </message>
    <message>
        <source>자동 (배경에 맞춰 고름)</source>
        <translation>自动（根据背景选择）</translation>
    </message>
    <message>
        <source>배경색으로 채우기</source>
        <translation>用背景色填充</translation>
    </message>
    <message>
        <source>옆 배경을 복사해 채우기</source>
        <translation>复制相邻背景填充</translation>
    </message>
    <message>
        <source>자동: 둘레가 한 가지 색이면 그 색으로 채우고, 무늬·선·스캔 잡티가 있으면 글자가 없는 옆 부분을 복사해 이어 붙입니다.</source>
        <translation>自动：周围为单一颜色时用该颜色填充；有花纹、线条或扫描噪点时，复制旁边没有文字的部分进行拼接。</translation>
    </message>
    <message>
        <source>도장·서명 사진을 넣을 때 흰 바탕을 투명하게</source>
        <translation>插入印章或签名照片时使白色背景透明</translation>
    </message>
    <message>
        <source>자동 저장 · 복구</source>
        <translation>自动保存与恢复</translation>
    </message>
    <message>
        <source>편집 중인 문서를 자동으로 백업 (프로그램이 갑자기 꺼져도 복구)</source>
        <translation>自动备份正在编辑的文档（程序意外关闭也能恢复）</translation>
    </message>
    <message>
        <source>백업 간격</source>
        <translation>备份间隔</translation>
    </message>
    <message numerus="yes">
        <source>%n분마다</source>
        <translation>
            <numerusform>每 %n 分钟</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>편집을 %n번 할 때마다도 백업합니다. 원본 파일은 저장할 때만 바뀝니다.</source>
        <translation>
            <numerusform>每编辑 %n 次也会备份。原文件只在保存时才会更改。</numerusform>
        </translation>
    </message>
    <message>
        <source>소리 내어 읽기</source>
        <translation>朗读</translation>
    </message>
    <message>
        <source>AI 음성 (자연스러움)</source>
        <translation>AI 语音 (自然)</translation>
    </message>
    <message>
        <source>시스템 기본 음성</source>
        <translation>系统默认语音</translation>
    </message>
    <message>
        <source>목소리</source>
        <translation>声音</translation>
    </message>
    <message>
        <source>이 목소리 들어 보기</source>
        <translation>试听此声音</translation>
    </message>
    <message>
        <source>AI 음성이 설치되어 있습니다 (%1MB)</source>
        <translation>AI 语音已安装 (%1 MB)</translation>
    </message>
    <message>
        <source>AI 음성은 필요할 때 한 번만 받습니다 (약 %1MB)</source>
        <translation>AI 语音只在需要时下载一次 (约 %1 MB)</translation>
    </message>
    <message>
        <source>지우기</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>AboutDialog</name>
    <message>
        <source>빠르고 가벼운 무료 PDF 편집기</source>
        <translation>快速轻巧的免费 PDF 编辑器</translation>
    </message>
    <message>
        <source>광고, 로그인, 추적이 없는 무료 프로그램입니다.&lt;br&gt;&lt;br&gt;&lt;b&gt;사용한 외부 구성 요소&lt;/b&gt;&lt;br&gt;%1&lt;br&gt;&lt;br&gt;Kestrel의 저작권은 만든 사람에게 있으며, 누구나 무료로 쓰고 그대로 나눠 줄 수 있습니다. 외부 구성 요소는 각자의 라이선스를 따르며, 그 전문은 프로그램과 함께 제공되는 LICENSE 파일에 있습니다.</source>
        <translation>这是一个没有广告、无需登录、不做跟踪的免费程序。&lt;br&gt;&lt;br&gt;&lt;b&gt;使用的外部组件&lt;/b&gt;&lt;br&gt;%1&lt;br&gt;&lt;br&gt;Kestrel 的版权归其制作者所有，任何人都可以免费使用并原样分发。外部组件遵循各自的许可证，其全文见程序附带的 LICENSE 文件。</translation>
    </message>
    <message>
        <source>새 버전 확인 중…</source>
        <translation>正在检查新版本…</translation>
    </message>
    <message>
        <source>현재 버전 v%1</source>
        <translation>当前版本 v%1</translation>
    </message>
    <message>
        <source>새 버전 v%1이 나왔습니다</source>
        <translation>新版本 v%1 已发布</translation>
    </message>
    <message>
        <source>최신 버전을 쓰고 있습니다 (v%1)</source>
        <translation>您使用的是最新版本 (v%1)</translation>
    </message>
    <message>
        <source>업데이트 확인</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>받기</source>
        <translation>获取</translation>
    </message>
    <message>
        <source>만든 사람</source>
        <translation>制作者</translation>
    </message>
    <message>
        <source>블로그 열기</source>
        <translation>打开博客</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>ShortcutsDialog</name>
    <message>
        <source>파일</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>새 빈 문서</source>
        <translation>新建空白文档</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>다른 이름으로 저장</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>인쇄</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>탭 닫기</source>
        <translation>关闭标签页</translation>
    </message>
    <message>
        <source>다음 탭</source>
        <translation>下一个标签页</translation>
    </message>
    <message>
        <source>보기</source>
        <translation>视图</translation>
    </message>
    <message>
        <source>명령 팔레트</source>
        <translation>命令面板</translation>
    </message>
    <message>
        <source>찾기</source>
        <translation>查找</translation>
    </message>
    <message>
        <source>쪽으로 이동</source>
        <translation>转到页面</translation>
    </message>
    <message>
        <source>뒤로 · 앞으로 (이동 기록)</source>
        <translation>后退 · 前进 (浏览记录)</translation>
    </message>
    <message>
        <source>확대/축소</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>너비 · 쪽 맞춤 · 100%</source>
        <translation>适合宽度 · 适合页面 · 100%</translation>
    </message>
    <message>
        <source>발표 모드</source>
        <translation>演示模式</translation>
    </message>
    <message>
        <source>전체 화면</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>사이드 패널</source>
        <translation>侧边栏</translation>
    </message>
    <message>
        <source>즐겨찾기 추가·해제</source>
        <translation>添加或移除收藏</translation>
    </message>
    <message>
        <source>야간 모드</source>
        <translation>夜间模式</translation>
    </message>
    <message>
        <source>자동 스크롤</source>
        <translation>自动滚动</translation>
    </message>
    <message>
        <source>도구</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>선택</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>이동(손)</source>
        <translation>平移 (抓手)</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>荧光笔</translation>
    </message>
    <message>
        <source>펜</source>
        <translation>笔</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>便笺</translation>
    </message>
    <message>
        <source>사각형</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>선택 해제 · 도구 끄기</source>
        <translation>取消选择 · 关闭工具</translation>
    </message>
    <message>
        <source>선택한 주석 삭제</source>
        <translation>删除所选注释</translation>
    </message>
    <message>
        <source>편집</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>실행 취소</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>다시 실행</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>복사</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>쪽 전체 선택</source>
        <translation>全选页面</translation>
    </message>
    <message>
        <source>쪽 회전</source>
        <translation>旋转页面</translation>
    </message>
    <message>
        <source>선택한 서명·도장 1° 돌리기 (Shift: 15°)</source>
        <translation>将所选签名或印章旋转 1° (Shift: 15°)</translation>
    </message>
    <message>
        <source>단축키</source>
        <translation>键盘快捷键</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>关闭</translation>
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
        <translation>Ctrl + 滚轮</translation>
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
        <translation>退出</translation>
    </message>
    <message>
        <source>문서 처음 · 끝</source>
        <translation>文档开头 · 结尾</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>텍스트 편집</source>
        <translation>编辑文字</translation>
    </message>
    <message>
        <source>Ctrl+Enter</source>
        <translation>Ctrl+Enter</translation>
    </message>
    <message>
        <source>문단 편집 적용</source>
        <translation>应用段落编辑</translation>
    </message>
    <message>
        <source>Ctrl+H</source>
        <translation>Ctrl+H</translation>
    </message>
    <message>
        <source>찾아 바꾸기</source>
        <translation>查找和替换</translation>
    </message>
</context>
<context>
    <name>AnnotationPanel</name>
    <message>
        <source>%1개 중 %2개 표시</source>
        <translation>显示 %2 / %1 条</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>第 %1 页</translation>
    </message>
    <message>
        <source>가리기 표시</source>
        <translation>涂黑标记</translation>
    </message>
    <message>
        <source>거부</source>
        <translation>已拒绝</translation>
    </message>
    <message>
        <source>꺾은선</source>
        <translation>折线</translation>
    </message>
    <message>
        <source>다각형</source>
        <translation>多边形</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>便笺</translation>
    </message>
    <message>
        <source>모든 상태</source>
        <translation>所有状态</translation>
    </message>
    <message>
        <source>모든 작성자</source>
        <translation>所有作者</translation>
    </message>
    <message>
        <source>모든 종류</source>
        <translation>所有类型</translation>
    </message>
    <message>
        <source>물결 밑줄</source>
        <translation>波浪下划线</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>下划线</translation>
    </message>
    <message>
        <source>사각형</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>삽입 표시</source>
        <translation>插入标记</translation>
    </message>
    <message>
        <source>상태 없음</source>
        <translation>无状态</translation>
    </message>
    <message>
        <source>상태</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>선</source>
        <translation>直线</translation>
    </message>
    <message>
        <source>수락</source>
        <translation>已接受</translation>
    </message>
    <message>
        <source>스탬프</source>
        <translation>图章</translation>
    </message>
    <message>
        <source>아직 주석이 없습니다.
&apos;주석&apos; 탭에서 형광펜, 메모, 펜을 써 보세요.</source>
        <translation>还没有注释。
试试“注释”选项卡中的高亮、便笺和画笔。</translation>
    </message>
    <message>
        <source>완료</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>원</source>
        <translation>圆形</translation>
    </message>
    <message>
        <source>작성자</source>
        <translation>作者</translation>
    </message>
    <message>
        <source>조건에 맞는 주석이 없습니다.</source>
        <translation>没有符合条件的注释。</translation>
    </message>
    <message>
        <source>종류</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>주석 목록</source>
        <translation>注释列表</translation>
    </message>
    <message>
        <source>주석</source>
        <translation>注释</translation>
    </message>
    <message>
        <source>첨부 파일</source>
        <translation>附件</translation>
    </message>
    <message>
        <source>취소됨</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>취소선</source>
        <translation>删除线</translation>
    </message>
    <message>
        <source>텍스트 상자</source>
        <translation>文本框</translation>
    </message>
    <message>
        <source>펜</source>
        <translation>画笔</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>高亮</translation>
    </message>
</context>
<context>
    <name>CommentCard</name>
    <message>
        <source>답글 달기</source>
        <translation>回复</translation>
    </message>
    <message>
        <source>답글</source>
        <translation>回复</translation>
    </message>
    <message>
        <source>답글을 입력하고 Enter</source>
        <translation>输入回复后按 Enter</translation>
    </message>
    <message>
        <source>보내기</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>상태 설정</source>
        <translation>设置状态</translation>
    </message>
    <message numerus="yes">
        <source>답글 %n개 · 답글 달기</source>
        <translation>
            <numerusform>%n 条回复 · 回复</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReplyRow</name>
    <message>
        <source>(이름 없음)</source>
        <translation>(无名称)</translation>
    </message>
    <message>
        <source>답글 고치기</source>
        <translation>编辑回复</translation>
    </message>
    <message>
        <source>답글 삭제</source>
        <translation>删除回复</translation>
    </message>
</context>
<context>
    <name>SearchPanel</name>
    <message>
        <source>찾는 중…</source>
        <translation>正在搜索…</translation>
    </message>
    <message>
        <source>결과 없음</source>
        <translation>无结果</translation>
    </message>
    <message>
        <source>%1 / %2개 이상</source>
        <translation>%1 / %2+ 个</translation>
    </message>
    <message>
        <source>%1 / %2개</source>
        <translation>%1 / %2 个</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>第 %1 页</translation>
    </message>
    <message>
        <source>열린 모든 문서에서 찾기</source>
        <translation>在所有打开的文档中查找</translation>
    </message>
    <message>
        <source>문서에서 찾기</source>
        <translation>在文档中查找</translation>
    </message>
    <message>
        <source>대/소문자 구분</source>
        <translation>区分大小写</translation>
    </message>
    <message>
        <source>단어 단위로 찾기</source>
        <translation>全字匹配</translation>
    </message>
    <message>
        <source>정규식 (예: %1)</source>
        <translation>正则表达式 (例如 %1)</translation>
    </message>
    <message>
        <source>찾은 곳 모두 강조</source>
        <translation>突出显示所有匹配项</translation>
    </message>
    <message>
        <source>이전</source>
        <translation>上一个</translation>
    </message>
    <message>
        <source>다음</source>
        <translation>下一个</translation>
    </message>
    <message>
        <source>검색 결과</source>
        <translation>搜索结果</translation>
    </message>
    <message numerus="yes">
        <source>%1 / %2개 이상 · 문서 %n개</source>
        <translation>
            <numerusform>%1 / %2+ 个 · %n 个文档</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 / %2개 · 문서 %n개</source>
        <translation>
            <numerusform>%1 / %2 个 · %n 个文档</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ComparePanel</name>
    <message>
        <source>추가</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>변경</source>
        <translation>更改</translation>
    </message>
    <message>
        <source> · 원본 %1쪽</source>
        <translation> · 原文第 %1 页</translation>
    </message>
    <message>
        <source>다른 파일과 비교…</source>
        <translation>与其他文件比较…</translation>
    </message>
    <message>
        <source>지우기</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>비교하는 중…</source>
        <translation>正在比较…</translation>
    </message>
    <message>
        <source>지금 문서와 다른 버전의 파일을 고르면 바뀐 문장을 찾아 표시합니다</source>
        <translation>选择此文档的另一个版本，即可查找并标出更改的文字</translation>
    </message>
    <message numerus="yes">
        <source>차이 %n곳</source>
        <translation>
            <numerusform>%n 处差异</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SignRow</name>
    <message>
        <source>오늘 날짜</source>
        <translation>今天的日期</translation>
    </message>
    <message>
        <source>이름</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>서명 그리기</source>
        <translation>绘制签名</translation>
    </message>
    <message>
        <source>서명 입력</source>
        <translation>输入签名</translation>
    </message>
    <message>
        <source>이미지 서명</source>
        <translation>图像签名</translation>
    </message>
    <message>
        <source>도장</source>
        <translation>印章</translation>
    </message>
    <message>
        <source>지우고 다시 찍기</source>
        <translation>擦除并重新盖章</translation>
    </message>
    <message>
        <source>기존 도장과 (인) 글자를 드래그해 지운 뒤, 그 자리에 새 도장을 넣습니다</source>
        <translation>拖动擦除原有印章和“(印)”字样，然后在该位置盖上新印章</translation>
    </message>
    <message>
        <source>인증서 서명</source>
        <translation>证书签名</translation>
    </message>
    <message>
        <source>인증서로 위변조를 막는 디지털 서명</source>
        <translation>使用证书的防篡改数字签名</translation>
    </message>
    <message>
        <source>간인 · 모든 쪽</source>
        <translation>骑缝章 · 所有页面</translation>
    </message>
    <message>
        <source>여러 쪽에 한 번에 도장을 찍습니다</source>
        <translation>一次在多页上盖章</translation>
    </message>
    <message>
        <source>저장된 서명·도장 넣기</source>
        <translation>插入已保存的签名或印章</translation>
    </message>
    <message>
        <source>서명</source>
        <translation>签名</translation>
    </message>
    <message>
        <source>저장된 서명·도장 삭제</source>
        <translation>删除已保存的签名或印章</translation>
    </message>
    <message>
        <source>지울 도장과 (인) 글자를 드래그해서 감싸 주세요</source>
        <translation>请拖动框住要擦除的印章和“(印)”字样</translation>
    </message>
    <message>
        <source>저장한 서명·도장 %1</source>
        <translation>已保存的签名/印章 %1</translation>
    </message>
</context>
<context>
    <name>ProtectRow</name>
    <message>
        <source>제목, 작성자, 주제, 키워드를 지웠습니다. 저장하면 반영됩니다.</source>
        <translation>已清除标题、作者、主题和关键词。保存后生效。</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>암호 해제</source>
        <translation>移除密码</translation>
    </message>
    <message>
        <source>_암호해제</source>
        <translation>_已解密</translation>
    </message>
    <message>
        <source>문서 정보 지우기</source>
        <translation>清除文档信息</translation>
    </message>
    <message>
        <source>가릴 영역 표시</source>
        <translation>标记要涂黑的区域</translation>
    </message>
    <message>
        <source>선택한 글자 가리기</source>
        <translation>涂黑所选文字</translation>
    </message>
    <message>
        <source>가리기 적용</source>
        <translation>应用涂黑</translation>
    </message>
    <message>
        <source>개인정보 자동 가리기</source>
        <translation>自动涂黑个人信息</translation>
    </message>
    <message>
        <source>주민번호, 전화번호, 계좌번호 등을 찾아 가립니다</source>
        <translation>查找并涂黑居民登记号码、电话号码、账号等</translation>
    </message>
    <message>
        <source>숨은 정보 제거</source>
        <translation>删除隐藏信息</translation>
    </message>
    <message>
        <source>메타데이터, 스크립트, 편집 기록을 지운 사본을 저장합니다</source>
        <translation>保存删除了元数据、脚本和编辑记录的副本</translation>
    </message>
    <message>
        <source>암호 설정</source>
        <translation>设置密码</translation>
    </message>
</context>
<context>
    <name>ConvertRow</name>
    <message>
        <source>Office·한글 → PDF</source>
        <translation>Office/韩文 (HWP) → PDF</translation>
    </message>
    <message>
        <source>Word, Excel, PowerPoint, HWP 파일을 PDF로 바꿔 엽니다</source>
        <translation>将 Word、Excel、PowerPoint 和 HWP 文件转换为 PDF 并打开</translation>
    </message>
    <message>
        <source>문서 비교</source>
        <translation>比较文档</translation>
    </message>
    <message>
        <source>PDF로 저장</source>
        <translation>另存为 PDF</translation>
    </message>
    <message>
        <source>흑백으로 바꾸기</source>
        <translation>转换为灰度</translation>
    </message>
    <message>
        <source>소책자 만들기 (반 접어 인쇄)</source>
        <translation>制作小册子（对折打印）</translation>
    </message>
    <message>
        <source>압축</source>
        <translation>压缩</translation>
    </message>
    <message>
        <source>파일 합치기</source>
        <translation>合并文件</translation>
    </message>
    <message>
        <source>이미지 → PDF</source>
        <translation>图像 → PDF</translation>
    </message>
    <message>
        <source>사진·스캔 이미지 여러 장을 PDF 하나로 만듭니다</source>
        <translation>将多张照片或扫描图像合并为一个 PDF</translation>
    </message>
    <message>
        <source>이미지 추출</source>
        <translation>提取图像</translation>
    </message>
    <message>
        <source>텍스트</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>글자 인식 (OCR)</source>
        <translation>文字识别 (OCR)</translation>
    </message>
    <message>
        <source>스캔 문서를 검색·복사 가능한 PDF로 만듭니다</source>
        <translation>将扫描文档制作为可搜索、可复制的 PDF</translation>
    </message>
    <message>
        <source>OCR 언어 데이터가 설치되어 있지 않습니다.</source>
        <translation>未安装 OCR 语言数据。</translation>
    </message>
    <message>
        <source>Excel (표)</source>
        <translation>Excel (表格)</translation>
    </message>
    <message>
        <source>문서의 표를 Excel 파일로 내보냅니다</source>
        <translation>将文档中的表格导出为 Excel 文件</translation>
    </message>
    <message>
        <source>PDF/A (보관용)</source>
        <translation>PDF/A (存档)</translation>
    </message>
    <message>
        <source>오래 보관할 문서를 위한 PDF/A-2b 사본을 만듭니다. 글꼴과 색 정보를 파일 안에 넣고 스크립트·첨부 파일처럼 보관에 맞지 않는 내용을 뺍니다.</source>
        <translation>为长期保存的文档制作 PDF/A-2b 副本。字体和颜色信息嵌入文件中，并去除脚本、附件等不适合存档的内容。</translation>
    </message>
    <message>
        <source>인쇄용 PDF</source>
        <translation>打印用 PDF</translation>
    </message>
    <message>
        <source>글자를 아웃라인(도형)으로 바꾼 사본을 만듭니다. 글꼴 없이도 어디서나 똑같이 보여 인쇄소에 맡길 때 좋습니다. 사본에서는 글자 검색·복사가 되지 않고, 파일이 커질 수 있습니다.</source>
        <translation>制作将文字转换为轮廓（图形）的副本。无需字体即可在任何地方显示一致，适合交付印刷厂。副本中的文字无法搜索或复制，文件可能会变大。</translation>
    </message>
</context>
<context>
    <name>MoreToolsRow</name>
    <message>
        <source>현재 쪽의 텍스트를 복사했습니다</source>
        <translation>已复制当前页的文本</translation>
    </message>
    <message>
        <source>이 쪽에는 복사할 텍스트가 없습니다</source>
        <translation>此页没有可复制的文本</translation>
    </message>
    <message>
        <source>비교</source>
        <translation>比较</translation>
    </message>
    <message>
        <source>QR 코드 넣기</source>
        <translation>插入二维码</translation>
    </message>
    <message>
        <source>인쇄</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>쪽 텍스트 복사</source>
        <translation>复制页面文本</translation>
    </message>
    <message>
        <source>영역 캡처</source>
        <translation>截取区域</translation>
    </message>
    <message>
        <source>드래그한 영역을 이미지로 복사합니다 (클릭하면 쪽 전체)</source>
        <translation>将拖动的区域复制为图像（单击则复制整页）</translation>
    </message>
    <message>
        <source>웹 주소를 링크로 만들기</source>
        <translation>将网址转换为链接</translation>
    </message>
    <message>
        <source>모아찍기</source>
        <translation>多页合一</translation>
    </message>
    <message>
        <source>여러 쪽을 한 장에 모은 PDF를 만듭니다</source>
        <translation>创建每张纸包含多页的 PDF</translation>
    </message>
    <message>
        <source>주석 목록 내보내기 (Excel/텍스트)</source>
        <translation>导出注释列表（Excel/文本）</translation>
    </message>
    <message>
        <source>목차 자동</source>
        <translation>自动目录</translation>
    </message>
    <message>
        <source>한 장에 2쪽</source>
        <translation>每张 2 页</translation>
    </message>
    <message>
        <source>한 장에 4쪽</source>
        <translation>每张 4 页</translation>
    </message>
    <message>
        <source>한 장에 6쪽</source>
        <translation>每张 6 页</translation>
    </message>
    <message>
        <source>한 장에 9쪽</source>
        <translation>每张 9 页</translation>
    </message>
    <message>
        <source>워터마크</source>
        <translation>水印</translation>
    </message>
    <message>
        <source>페이지 번호</source>
        <translation>页码</translation>
    </message>
    <message>
        <source>머리글/바닥글</source>
        <translation>页眉/页脚</translation>
    </message>
    <message>
        <source>베이츠</source>
        <translation>贝茨</translation>
    </message>
    <message>
        <source>측정</source>
        <translation>测量</translation>
    </message>
    <message>
        <source>문서 속성</source>
        <translation>文档属性</translation>
    </message>
    <message>
        <source>합치기</source>
        <translation>合并</translation>
    </message>
    <message>
        <source>이미지 추출</source>
        <translation>提取图像</translation>
    </message>
    <message>
        <source>일괄 처리</source>
        <translation>批量处理</translation>
    </message>
    <message>
        <source>스캔 보정</source>
        <translation>校正扫描</translation>
    </message>
    <message>
        <source>영역 글자 인식</source>
        <translation>识别区域文字</translation>
    </message>
    <message>
        <source>이미지 속 글자를 드래그해 텍스트로 꺼냅니다 (클릭하면 쪽 전체)</source>
        <translation>拖动选择图片中的文字以提取为文本（单击则为整页）</translation>
    </message>
    <message>
        <source>PDF 검사·복구</source>
        <translation>检查和修复 PDF</translation>
    </message>
    <message>
        <source>문서 전체를 읽어 손상된 부분을 찾고, 정리한 사본으로 저장합니다</source>
        <translation>读取整个文档以查找损坏的部分，并保存为整理后的副本</translation>
    </message>
</context>
<context>
    <name>CommentRow</name>
    <message>
        <source>선택</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>형광펜</source>
        <translation>荧光笔</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>下划线</translation>
    </message>
    <message>
        <source>취소선</source>
        <translation>删除线</translation>
    </message>
    <message>
        <source>물결 밑줄</source>
        <translation>波浪下划线</translation>
    </message>
    <message>
        <source>펜</source>
        <translation>画笔</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>便笺</translation>
    </message>
    <message>
        <source>텍스트 상자</source>
        <translation>文本框</translation>
    </message>
    <message>
        <source>사각형</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>원</source>
        <translation>圆形</translation>
    </message>
    <message>
        <source>선</source>
        <translation>直线</translation>
    </message>
    <message>
        <source>화살표</source>
        <translation>箭头</translation>
    </message>
    <message>
        <source>구름 테두리 사각형</source>
        <translation>云形矩形</translation>
    </message>
    <message>
        <source>스탬프</source>
        <translation>图章</translation>
    </message>
    <message>
        <source>승인</source>
        <translation>已批准</translation>
    </message>
    <message>
        <source>검토 완료</source>
        <translation>已审阅</translation>
    </message>
    <message>
        <source>반려</source>
        <translation>已驳回</translation>
    </message>
    <message>
        <source>기밀</source>
        <translation>机密</translation>
    </message>
    <message>
        <source>초안</source>
        <translation>草稿</translation>
    </message>
    <message>
        <source>사본</source>
        <translation>副本</translation>
    </message>
    <message>
        <source>긴급</source>
        <translation>紧急</translation>
    </message>
    <message>
        <source>완료</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>파일 첨부</source>
        <translation>附加文件</translation>
    </message>
    <message>
        <source>길이 측정</source>
        <translation>测量长度</translation>
    </message>
    <message>
        <source>면적 측정: 꼭짓점을 차례로 클릭하고 두 번 클릭해 끝냅니다</source>
        <translation>面积：依次点击各个顶点，双击结束</translation>
    </message>
    <message>
        <source>둘레 측정: 점을 차례로 클릭하고 두 번 클릭해 끝냅니다</source>
        <translation>周长：依次点击各点，双击结束</translation>
    </message>
    <message>
        <source>축척: %1</source>
        <translation>比例尺：%1</translation>
    </message>
    <message>
        <source>측정 축척 설정 (예: 1 cm = 1 m)</source>
        <translation>测量比例尺设置（例：1 cm = 1 m）</translation>
    </message>
</context>
<context>
    <name>EditRow</name>
    <message>
        <source>선택</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>텍스트 추가</source>
        <translation>添加文本</translation>
    </message>
    <message>
        <source>이미지 추가</source>
        <translation>添加图像</translation>
    </message>
    <message>
        <source>평면화</source>
        <translation>拼合</translation>
    </message>
    <message>
        <source>주석을 페이지 내용으로 고정합니다</source>
        <translation>将注释固定为页面内容</translation>
    </message>
    <message>
        <source>링크</source>
        <translation>链接</translation>
    </message>
    <message>
        <source>링크를 걸 영역을 드래그하세요</source>
        <translation>拖动以选择链接区域</translation>
    </message>
    <message>
        <source>영역 지우기</source>
        <translation>擦除区域</translation>
    </message>
    <message>
        <source>드래그한 곳의 글자·도장·그림을 깨끗이 지웁니다</source>
        <translation>彻底擦除所拖动区域中的文字、印章和图片</translation>
    </message>
    <message>
        <source>지울 곳을 드래그해서 감싸 주세요 · Esc로 끝내기</source>
        <translation>请拖动框选要擦除的区域 · 按 Esc 结束</translation>
    </message>
    <message>
        <source>원본 글꼴 유지</source>
        <translation>保留原字体</translation>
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
        <translation>编辑文字</translation>
    </message>
    <message>
        <source>문서의 글자를 클릭해 바로 고칩니다</source>
        <translation>点击文档中的文字直接修改</translation>
    </message>
    <message>
        <source>찾아 바꾸기</source>
        <translation>查找和替换</translation>
    </message>
    <message>
        <source>글꼴</source>
        <translation>字体</translation>
    </message>
    <message>
        <source>고칠 문단이나 줄을 클릭하세요 · 여러 줄은 Ctrl+Enter로 적용</source>
        <translation>点击要修改的段落或行 · 多行请按 Ctrl+Enter 应用</translation>
    </message>
    <message>
        <source>워터마크</source>
        <translation>水印</translation>
    </message>
    <message>
        <source>페이지 번호</source>
        <translation>页码</translation>
    </message>
    <message>
        <source>머리글/바닥글</source>
        <translation>页眉/页脚</translation>
    </message>
    <message>
        <source>이미지 글자</source>
        <translation>图像文字</translation>
    </message>
    <message>
        <source>사진·스캔 속 글자를 드래그해 고칩니다</source>
        <translation>拖动选择照片或扫描件中的文字进行修改</translation>
    </message>
    <message>
        <source>고칠 글자를 드래그해서 감싸 주세요</source>
        <translation>请拖动框选要修改的文字</translation>
    </message>
</context>
<context>
    <name>StampMaker</name>
    <message>
        <source>스탬프</source>
        <translation>图章</translation>
    </message>
</context>
<context>
    <name>PageOrganizer</name>
    <message>
        <source>페이지 구성</source>
        <translation>整理页面</translation>
    </message>
    <message>
        <source>페이지를 삭제했습니다</source>
        <translation>已删除页面</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>왼쪽으로 회전</source>
        <translation>向左旋转</translation>
    </message>
    <message>
        <source>오른쪽으로 회전</source>
        <translation>向右旋转</translation>
    </message>
    <message>
        <source>페이지 삭제</source>
        <translation>删除页面</translation>
    </message>
</context>
<context>
    <name>PagesRow</name>
    <message>
        <source>왼쪽으로 회전</source>
        <translation>向左旋转</translation>
    </message>
    <message>
        <source>오른쪽으로 회전</source>
        <translation>向右旋转</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>빈 페이지</source>
        <translation>空白页</translation>
    </message>
    <message>
        <source>파일 삽입</source>
        <translation>插入文件</translation>
    </message>
    <message>
        <source>복제</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>선택한 페이지를 바로 뒤에 복사합니다</source>
        <translation>在所选页面后面紧接着复制一份</translation>
    </message>
    <message>
        <source>추출</source>
        <translation>提取</translation>
    </message>
    <message>
        <source>여백 자르기</source>
        <translation>裁剪边距</translation>
    </message>
    <message>
        <source>페이지를 클릭해 선택 · Ctrl/Shift로 여러 개 · 끌어서 순서 변경</source>
        <translation>单击选择页面 · 按住 Ctrl/Shift 多选 · 拖动调整顺序</translation>
    </message>
    <message>
        <source>선택 해제</source>
        <translation>取消选择</translation>
    </message>
    <message>
        <source>여백 5mm 자르기</source>
        <translation>裁剪 5mm 边距</translation>
    </message>
    <message>
        <source>여백 10mm 자르기</source>
        <translation>裁剪 10mm 边距</translation>
    </message>
    <message>
        <source>여백 20mm 자르기</source>
        <translation>裁剪 20mm 边距</translation>
    </message>
    <message>
        <source>좌우 반으로 나누기 (왼쪽 먼저)</source>
        <translation>左右拆分（左侧在前）</translation>
    </message>
    <message>
        <source>좌우 반으로 나누기 (오른쪽 먼저)</source>
        <translation>左右拆分（右侧在前）</translation>
    </message>
    <message>
        <source>위아래 반으로 나누기</source>
        <translation>上下拆分</translation>
    </message>
    <message numerus="yes">
        <source>%n개 페이지 선택됨</source>
        <translation>
            <numerusform>已选择 %n 页</numerusform>
        </translation>
    </message>
    <message>
        <source>페이지 역순 정렬</source>
        <translation>倒序排列页面</translation>
    </message>
    <message>
        <source>빈 페이지 자동 삭제</source>
        <translation>自动删除空白页</translation>
    </message>
    <message>
        <source>페이지 크기 통일 (A4 등)</source>
        <translation>统一页面大小（A4 等）</translation>
    </message>
    <message>
        <source>쪽 번호 체계</source>
        <translation>页码标签</translation>
    </message>
    <message>
        <source>i, ii, 1, 2, A-1처럼 구간별 쪽 번호 모양을 정합니다</source>
        <translation>按范围设置页码样式，如 i、ii、1、2、A-1</translation>
    </message>
</context>
<context>
    <name>FormsRow</name>
    <message>
        <source>입력</source>
        <translation>填写</translation>
    </message>
    <message>
        <source>아무 곳에 입력</source>
        <translation>任意位置输入</translation>
    </message>
    <message>
        <source>양식 칸이 없는 문서에 글자를 넣습니다</source>
        <translation>在没有表单域的文档中添加文字</translation>
    </message>
    <message>
        <source>텍스트 칸 만들기</source>
        <translation>创建文本字段</translation>
    </message>
    <message>
        <source>여러 줄 칸 만들기</source>
        <translation>创建多行字段</translation>
    </message>
    <message>
        <source>체크박스 만들기</source>
        <translation>创建复选框</translation>
    </message>
    <message>
        <source>목록 상자 만들기</source>
        <translation>创建列表框</translation>
    </message>
    <message>
        <source>서명 칸 만들기</source>
        <translation>创建签名字段</translation>
    </message>
    <message>
        <source>필드 속성: 고칠 칸을 클릭하세요</source>
        <translation>字段属性：请点击要修改的字段</translation>
    </message>
    <message>
        <source>탭 순서</source>
        <translation>Tab 键顺序</translation>
    </message>
    <message>
        <source>Tab 키로 이동하는 칸의 순서를 보고 바꿉니다</source>
        <translation>查看并更改按 Tab 键时字段的移动顺序</translation>
    </message>
    <message>
        <source>칸 자동 인식</source>
        <translation>自动识别字段</translation>
    </message>
    <message>
        <source>밑줄·빈칸·네모 칸을 찾아 입력 칸을 제안합니다</source>
        <translation>查找下划线、空白和方框并建议输入字段</translation>
    </message>
    <message>
        <source>초기화</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>입력한 내용을 모두 지웁니다</source>
        <translation>清除所有已输入的内容</translation>
    </message>
    <message>
        <source>양식 내용을 지웠습니다</source>
        <translation>已清除表单内容。</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>평면화</source>
        <translation>拼合</translation>
    </message>
    <message>
        <source>입력 내용을 페이지에 고정합니다</source>
        <translation>将输入内容固定到页面</translation>
    </message>
    <message>
        <source>양식을 페이지에 고정했습니다</source>
        <translation>已将表单固定到页面。</translation>
    </message>
    <message>
        <source>파란색으로 표시된 칸을 클릭해 입력하세요. 체크박스는 클릭하면 선택됩니다.</source>
        <translation>点击蓝色标示的字段进行填写。点击复选框即可选中。</translation>
    </message>
    <message>
        <source>서명</source>
        <translation>签名</translation>
    </message>
</context>
<context>
    <name>PanelActions</name>
    <message>
        <source>선택 해제</source>
        <translation>取消选择</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>PanelCloudSwitch</name>
    <message>
        <source>구름 테두리</source>
        <translation>云朵边框</translation>
    </message>
</context>
<context>
    <name>PanelColorSection</name>
    <message>
        <source>글자 색</source>
        <translation>文字颜色</translation>
    </message>
    <message>
        <source>색상</source>
        <translation>颜色</translation>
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
        <translation>备注</translation>
    </message>
    <message>
        <source>이 주석에 메모를 남기세요</source>
        <translation>为此批注添加备注</translation>
    </message>
</context>
<context>
    <name>PanelFillSection</name>
    <message>
        <source>채우기</source>
        <translation>填充</translation>
    </message>
</context>
<context>
    <name>PanelHeader</name>
    <message>
        <source>주석</source>
        <translation>批注</translation>
    </message>
    <message>
        <source>도구 설정</source>
        <translation>工具设置</translation>
    </message>
    <message>
        <source>고치는 중</source>
        <translation>正在编辑</translation>
    </message>
    <message>
        <source>입력 중</source>
        <translation>正在输入</translation>
    </message>
</context>
<context>
    <name>PanelHint</name>
    <message>
        <source>여기서 고른 크기와 색이 쓰고 있는 글자에 바로 반영됩니다. 다 쓰면 글 상자 아래 안내대로 넣고, Esc를 누르면 취소됩니다.</source>
        <translation>在此选择的大小和颜色会立即应用到正在输入的文字。写完后按文本框下方的提示放入，按 Esc 取消。</translation>
    </message>
    <message>
        <source>표시할 글자를 드래그하세요. 두 번 클릭하면 단어 단위로 선택됩니다.</source>
        <translation>拖动选择要标记的文字。双击可按单词选择。</translation>
    </message>
    <message>
        <source>페이지에 자유롭게 그리세요. 잠시 멈추면 한 묶음으로 저장됩니다.</source>
        <translation>在页面上自由绘制。稍作停顿，笔画会保存为一组。</translation>
    </message>
    <message>
        <source>드래그해서 크기를 정하세요. 클릭만 하면 기본 크기로 들어갑니다.</source>
        <translation>拖动以设定大小。只单击则以默认大小插入。</translation>
    </message>
    <message>
        <source>시작점에서 끝점까지 드래그하세요.</source>
        <translation>从起点拖动到终点。</translation>
    </message>
    <message>
        <source>상자를 드래그하거나 클릭한 뒤 내용을 입력하세요.</source>
        <translation>拖动或单击创建文本框，然后输入内容。</translation>
    </message>
    <message>
        <source>글자를 넣을 곳을 클릭하세요. 페이지 내용으로 들어가 어디서나 똑같이 보입니다. 넣은 글자를 다시 클릭하면 내용·크기·색을 고칠 수 있습니다.</source>
        <translation>单击要添加文字的位置。文字会成为页面内容，在任何地方看起来都一样。再次单击添加的文字可修改内容、大小或颜色。</translation>
    </message>
    <message>
        <source>고칠 글자를 클릭하세요. 고치는 동안 여기서 글자 크기와 색도 바꿀 수 있습니다.</source>
        <translation>单击要修改的文字。编辑时也可以在这里更改文字大小和颜色。</translation>
    </message>
    <message>
        <source>메모를 붙일 곳을 클릭하세요.</source>
        <translation>单击要附加备注的位置。</translation>
    </message>
    <message>
        <source>드래그해서 구름 모양 테두리의 사각형을 그리세요. 검토 의견을 표시할 때 씁니다.</source>
        <translation>拖动绘制带云朵边框的矩形，用于标记审阅意见。</translation>
    </message>
    <message>
        <source>꼭짓점을 차례로 클릭하세요. 두 번 클릭하거나 Enter를 누르면 면적이 표시됩니다. Backspace는 마지막 점을 지우고 Esc는 취소합니다.</source>
        <translation>依次单击各个顶点。双击或按 Enter 显示面积。Backspace 删除最后一个点，Esc 取消。</translation>
    </message>
    <message>
        <source>점을 차례로 클릭하세요. 두 번 클릭하거나 Enter를 누르면 전체 길이가 표시됩니다.</source>
        <translation>依次单击各点。双击或按 Enter 显示总长度。</translation>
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
        <translation>旋转</translation>
    </message>
    <message>
        <source>왼쪽으로 15° (Shift+[)</source>
        <translation>向左 15° (Shift+[)</translation>
    </message>
    <message>
        <source>왼쪽으로 1° ([)</source>
        <translation>向左 1° ([)</translation>
    </message>
    <message>
        <source>똑바로 세우기</source>
        <translation>摆正</translation>
    </message>
    <message>
        <source>오른쪽으로 1° (])</source>
        <translation>向右 1° (])</translation>
    </message>
    <message>
        <source>오른쪽으로 15° (Shift+])</source>
        <translation>向右 15° (Shift+])</translation>
    </message>
    <message>
        <source>그림 위쪽의 동그라미를 끌어서 돌릴 수도 있습니다. Shift를 누르고 끌면 15°씩 돌아갑니다.</source>
        <translation>也可以拖动图片上方的圆点来旋转。按住 Shift 拖动时每次旋转 15°。</translation>
    </message>
</context>
<context>
    <name>PanelTextSizeSection</name>
    <message>
        <source>자동 (한글은 Pretendard)</source>
        <translation>自动 (韩文使用 Pretendard)</translation>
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
        <translation>Helvetica (西文)</translation>
    </message>
    <message>
        <source>Times (영문)</source>
        <translation>Times (西文)</translation>
    </message>
    <message>
        <source>Courier (영문)</source>
        <translation>Courier (西文)</translation>
    </message>
    <message>
        <source>글자 크기</source>
        <translation>字号</translation>
    </message>
    <message>
        <source>작게</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>크게</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>글꼴</source>
        <translation>字体</translation>
    </message>
</context>
<context>
    <name>PanelThicknessSection</name>
    <message>
        <source>두께</source>
        <translation>粗细</translation>
    </message>
</context>
<context>
    <name>PropertiesPanel</name>
    <message>
        <source>형광펜</source>
        <translation>荧光笔</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>下划线</translation>
    </message>
    <message>
        <source>취소선</source>
        <translation>删除线</translation>
    </message>
    <message>
        <source>물결 밑줄</source>
        <translation>波浪线</translation>
    </message>
    <message>
        <source>펜</source>
        <translation>画笔</translation>
    </message>
    <message>
        <source>사각형</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>원</source>
        <translation>圆形</translation>
    </message>
    <message>
        <source>선</source>
        <translation>直线</translation>
    </message>
    <message>
        <source>화살표</source>
        <translation>箭头</translation>
    </message>
    <message>
        <source>텍스트 상자</source>
        <translation>文本框</translation>
    </message>
    <message>
        <source>텍스트 추가</source>
        <translation>添加文字</translation>
    </message>
    <message>
        <source>텍스트 편집</source>
        <translation>编辑文字</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>구름 테두리</source>
        <translation>云朵边框</translation>
    </message>
    <message>
        <source>면적 측정</source>
        <translation>面积</translation>
    </message>
    <message>
        <source>둘레 측정</source>
        <translation>周长</translation>
    </message>
    <message>
        <source>작성자: </source>
        <translation>作者: </translation>
    </message>
</context>
<context>
    <name>ViewRow</name>
    <message>
        <source>선택</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>이동</source>
        <translation>移动</translation>
    </message>
    <message>
        <source>축소</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>너비에 맞추기</source>
        <translation>适合宽度</translation>
    </message>
    <message>
        <source>페이지에 맞추기</source>
        <translation>适合页面</translation>
    </message>
    <message>
        <source>확대</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>너비 맞춤</source>
        <translation>适合宽度</translation>
    </message>
    <message>
        <source>쪽 맞춤</source>
        <translation>适合页面</translation>
    </message>
    <message>
        <source>연속 스크롤</source>
        <translation>连续滚动</translation>
    </message>
    <message>
        <source>한 쪽씩</source>
        <translation>单页</translation>
    </message>
    <message>
        <source>두 쪽 보기</source>
        <translation>双页视图</translation>
    </message>
    <message>
        <source>책 보기 (표지 따로)</source>
        <translation>书本视图 (封面单独)</translation>
    </message>
    <message>
        <source>이 쪽 즐겨찾기 해제</source>
        <translation>将此页从收藏中移除</translation>
    </message>
    <message>
        <source>이 쪽을 즐겨찾기에 추가 (나중에 바로 열기)</source>
        <translation>将此页加入收藏 (以后可直接打开)</translation>
    </message>
    <message>
        <source>야간 모드</source>
        <translation>夜间模式</translation>
    </message>
    <message>
        <source>인쇄 미리보기</source>
        <translation>打印预览</translation>
    </message>
    <message>
        <source>인쇄 미리보기 (오버프린트): 인쇄소에서 찍힐 때처럼 겹쳐 찍기 설정을 반영해 봅니다. 보기만 바뀌고 파일은 그대로입니다.</source>
        <translation>打印预览 (叠印): 按印刷厂印刷时的效果显示叠印设置。只改变显示, 文件保持不变。</translation>
    </message>
    <message>
        <source>자동 스크롤</source>
        <translation>自动滚动</translation>
    </message>
    <message>
        <source>발표</source>
        <translation>演示</translation>
    </message>
    <message>
        <source>나란히</source>
        <translation>并排</translation>
    </message>
    <message>
        <source>다른 탭의 문서를 오른쪽에 나란히 봅니다</source>
        <translation>在右侧并排查看另一个标签页中的文档</translation>
    </message>
    <message>
        <source>영역 글자 인식: 이미지 속 글자를 드래그해 텍스트로 꺼냅니다</source>
        <translation>识别区域文字：拖动选择图片中的文字以提取为文本</translation>
    </message>
    <message>
        <source>읽기 멈춤</source>
        <translation>停止朗读</translation>
    </message>
    <message>
        <source>소리 내어 읽기</source>
        <translation>朗读</translation>
    </message>
    <message>
        <source>문장을 하나씩 읽고 읽는 곳을 표시합니다 (F9)</source>
        <translation>逐句朗读并标出正在朗读的位置 (F9)</translation>
    </message>
</context>
<context>
    <name>ChooserSupport</name>
    <message numerus="yes">
        <source>%1 - %2쪽</source>
        <extracomment>The file extracted pages are saved to: %1 the document&apos;s name, %2 the pages in ranges (&quot;3-5&quot;, &quot;1, 3-5, 8&quot;); n is how many pages.</extracomment>
        <translation>
            <numerusform>%1 - 第%2页</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 - %n개 페이지</source>
        <extracomment>The same name when the list of pages is too long for it.</extracomment>
        <translation>
            <numerusform>%1 - %n页</numerusform>
        </translation>
    </message>
    <message>
        <source>&apos;%1&apos; 파일이 없습니다.</source>
        <translation>文件“%1”不存在。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 폴더가 없습니다.</source>
        <translation>文件夹“%1”不存在。</translation>
    </message>
    <message>
        <source>홈</source>
        <translation>主文件夹</translation>
    </message>
    <message>
        <source>바탕 화면</source>
        <translation>桌面</translation>
    </message>
    <message>
        <source>문서</source>
        <translation>文档</translation>
    </message>
    <message>
        <source>다운로드</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>컴퓨터</source>
        <translation>计算机</translation>
    </message>
</context>
<context>
    <name>FileChooserDialog</name>
    <message>
        <source>상위 폴더</source>
        <translation>上级文件夹</translation>
    </message>
    <message>
        <source>위치</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>이름</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>크기</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>수정한 날짜</source>
        <translation>修改日期</translation>
    </message>
    <message>
        <source>파일 목록</source>
        <translation>文件列表</translation>
    </message>
    <message>
        <source>불러오는 중…</source>
        <translation>正在加载…</translation>
    </message>
    <message>
        <source>이 폴더를 열 수 없습니다.</source>
        <translation>无法打开此文件夹。</translation>
    </message>
    <message>
        <source>맞는 파일이 없습니다.</source>
        <translation>没有匹配的文件。</translation>
    </message>
    <message>
        <source>파일 이름</source>
        <translation>文件名</translation>
    </message>
    <message>
        <source>이름이나 경로를 입력하세요</source>
        <translation>输入名称或路径</translation>
    </message>
    <message>
        <source>파일 형식</source>
        <translation>文件类型</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>打开</translation>
    </message>
</context>
<context>
    <name>FieldPropertiesDialog</name>
    <message>
        <source>텍스트 칸</source>
        <translation>文本字段</translation>
    </message>
    <message>
        <source>체크박스</source>
        <translation>复选框</translation>
    </message>
    <message>
        <source>라디오 단추</source>
        <translation>单选按钮</translation>
    </message>
    <message>
        <source>목록 상자</source>
        <translation>组合框</translation>
    </message>
    <message>
        <source>목록</source>
        <translation>列表框</translation>
    </message>
    <message>
        <source>서명 칸</source>
        <translation>签名字段</translation>
    </message>
    <message>
        <source>단추</source>
        <translation>按钮</translation>
    </message>
    <message>
        <source>필드 속성</source>
        <translation>字段属性</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>第 %1 页</translation>
    </message>
    <message>
        <source>자동</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>양식 칸을 찾을 수 없습니다</source>
        <translation>找不到表单字段</translation>
    </message>
    <message>
        <source>필드 속성을 바꿨습니다</source>
        <translation>已更改字段属性</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>복제할 쪽 번호를 입력하세요</source>
        <translation>请输入要复制到的页码</translation>
    </message>
    <message numerus="yes">
        <source>%n개 쪽에 같은 칸을 넣었습니다. 값은 함께 바뀝니다.</source>
        <translation>
            <numerusform>已将同一字段添加到 %n 页。它们的值会一起变化。</numerusform>
        </translation>
    </message>
    <message>
        <source>이름</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>도움말</source>
        <translation>工具提示</translation>
    </message>
    <message>
        <source>마우스를 올리면 보이는 설명</source>
        <translation>鼠标悬停时显示的说明</translation>
    </message>
    <message>
        <source>기본값</source>
        <translation>默认值</translation>
    </message>
    <message>
        <source>초기화하면 들어가는 값</source>
        <translation>重置后填入的值</translation>
    </message>
    <message>
        <source>글자 크기</source>
        <translation>字号</translation>
    </message>
    <message>
        <source>정렬</source>
        <translation>对齐</translation>
    </message>
    <message>
        <source>왼쪽</source>
        <translation>左</translation>
    </message>
    <message>
        <source>가운데</source>
        <translation>居中</translation>
    </message>
    <message>
        <source>오른쪽</source>
        <translation>右</translation>
    </message>
    <message>
        <source>필수</source>
        <translation>必填</translation>
    </message>
    <message>
        <source>읽기 전용</source>
        <translation>只读</translation>
    </message>
    <message>
        <source>여러 줄</source>
        <translation>多行</translation>
    </message>
    <message>
        <source>최대 글자 수</source>
        <translation>最大字符数</translation>
    </message>
    <message>
        <source>제한 없음</source>
        <translation>无限制</translation>
    </message>
    <message>
        <source>칸 나누기 (comb)</source>
        <translation>均分字符 (comb)</translation>
    </message>
    <message>
        <source>목록 항목 (한 줄에 하나)</source>
        <translation>列表项（每行一个）</translation>
    </message>
    <message>
        <source>다른 쪽에 복제</source>
        <translation>复制到其他页</translation>
    </message>
    <message>
        <source>예: 2-5, 8 또는 모든 쪽</source>
        <translation>例如：2-5, 8 或所有页</translation>
    </message>
    <message>
        <source>복제</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>적용</source>
        <translation>应用</translation>
    </message>
</context>
<context>
    <name>FormDetectDialog</name>
    <message>
        <source>양식 칸 자동 인식</source>
        <translation>自动识别表单字段</translation>
    </message>
    <message>
        <source>%1쪽에서 찾은 입력 칸입니다. 만들 칸만 체크하고 이름을 고친 뒤 &apos;만들기&apos;를 누르세요.</source>
        <translation>这是在第 %1 页找到的输入字段。只勾选要创建的字段，修改名称后点击“创建”。</translation>
    </message>
    <message numerus="yes">
        <source>입력 칸 %n개를 만들었습니다</source>
        <translation>
            <numerusform>已创建 %n 个输入字段</numerusform>
        </translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>이전 쪽</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>%1쪽 / %2</source>
        <translation>第 %1 页 / 共 %2 页</translation>
    </message>
    <message>
        <source>다음 쪽</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>모두 해제</source>
        <translation>全部取消</translation>
    </message>
    <message>
        <source>모두 선택</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>이 쪽에서 입력 칸을 찾지 못했습니다. 글자 옆의 밑줄, 빈 표 칸, 네모 칸(□)을 찾습니다. 스캔한 문서는 먼저 글자 인식(OCR)을 해 보세요.</source>
        <translation>此页未找到输入字段。会查找文字旁的下划线、空白表格单元格和方框（□）。扫描的文档请先进行文字识别（OCR）。</translation>
    </message>
    <message>
        <source>이름</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>关闭</translation>
    </message>
    <message numerus="yes">
        <source>%n개 만들기</source>
        <translation>
            <numerusform>创建 %n 个</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TabOrderDialog</name>
    <message>
        <source>탭 순서</source>
        <translation>Tab 键顺序</translation>
    </message>
    <message>
        <source>%1쪽 · Tab 키를 누르면 이 순서로 칸을 옮겨 다닙니다</source>
        <translation>第 %1 页 · 按 Tab 键将按此顺序在字段间移动</translation>
    </message>
    <message>
        <source>탭 순서를 바꿨습니다</source>
        <translation>已更改 Tab 键顺序</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>위에서 아래, 왼쪽에서 오른쪽 순서로 정렬했습니다</source>
        <translation>已按从上到下、从左到右的顺序排列</translation>
    </message>
    <message>
        <source>이전 쪽</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>%1쪽 / %2</source>
        <translation>第 %1 页 / 共 %2 页</translation>
    </message>
    <message>
        <source>다음 쪽</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>위치 순서로</source>
        <translation>按位置</translation>
    </message>
    <message>
        <source>이 쪽에는 양식 칸이 없습니다.</source>
        <translation>此页没有表单字段。</translation>
    </message>
    <message>
        <source>앞으로</source>
        <translation>上移</translation>
    </message>
    <message>
        <source>뒤로</source>
        <translation>下移</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>순서 적용</source>
        <translation>应用顺序</translation>
    </message>
</context>
<context>
    <name>Sensitive</name>
    <message>
        <source>주민등록번호</source>
        <translation>居民登记号码</translation>
    </message>
    <message>
        <source>카드번호</source>
        <translation>卡号</translation>
    </message>
    <message>
        <source>운전면허번호</source>
        <translation>驾驶证号码</translation>
    </message>
    <message>
        <source>전화번호</source>
        <translation>电话号码</translation>
    </message>
    <message>
        <source>이메일</source>
        <translation>电子邮件</translation>
    </message>
    <message>
        <source>계좌번호</source>
        <translation>账号</translation>
    </message>
    <message>
        <source>여권번호</source>
        <translation>护照号码</translation>
    </message>
    <message>
        <source>주소</source>
        <translation>地址</translation>
    </message>
</context>
<context>
    <name>CleanupDialogs</name>
    <message>
        <source>_정리</source>
        <translation>_已清理</translation>
    </message>
    <message>
        <source>이미 있는 파일을 바꿀까요?</source>
        <translation>要替换现有文件吗？</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 파일이 이미 있습니다. 바꾸면 지금 내용은 사라집니다.</source>
        <translation>“%1”已存在。替换后其当前内容将丢失。</translation>
    </message>
    <message>
        <source>바꾸기</source>
        <translation>替换</translation>
    </message>
    <message>
        <source>숨은 정보 완전 제거</source>
        <translation>彻底删除隐藏信息</translation>
    </message>
    <message>
        <source>배포하기 전에 문서에 숨어 있는 정보를 지우고 깨끗한 사본으로 저장합니다.</source>
        <translation>在分发前删除文档中的隐藏信息并保存为干净的副本。</translation>
    </message>
    <message>
        <source>작성자·제목·프로그램 등 문서 정보와 XMP 메타데이터</source>
        <translation>文档信息（作者、标题、程序等）和 XMP 元数据</translation>
    </message>
    <message>
        <source>자바스크립트와 자동 실행 동작</source>
        <translation>JavaScript 和自动运行动作</translation>
    </message>
    <message>
        <source>썸네일, 편집 프로그램의 개인 데이터</source>
        <translation>缩略图和编辑程序的私有数据</translation>
    </message>
    <message>
        <source>이전 편집 기록 (저장된 옛 버전)</source>
        <translation>以前的编辑记录（已保存的旧版本）</translation>
    </message>
    <message>
        <source>보이지 않는 내용 스트림 명령</source>
        <translation>不可见的内容流命令</translation>
    </message>
    <message>
        <source>첨부 파일도 지우기</source>
        <translation>同时删除附件</translation>
    </message>
    <message>
        <source>주석·메모도 모두 지우기</source>
        <translation>同时删除所有注释和便笺</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>깨끗한 사본 저장</source>
        <translation>保存干净副本</translation>
    </message>
    <message>
        <source>PDF 문서 (*.pdf)</source>
        <translation>PDF 文档 (*.pdf)</translation>
    </message>
    <message>
        <source>크기를 맞춘 사본을 만드는 중입니다… %1%</source>
        <translation>正在制作调整大小后的副本… %1%</translation>
    </message>
    <message>
        <source>모든 쪽을 %1 크기로 맞췄습니다</source>
        <translation>已将所有页面调整为 %1 大小</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>만들지 못했습니다: </source>
        <translation>无法创建：</translation>
    </message>
    <message>
        <source>페이지 크기 통일</source>
        <translation>统一页面大小</translation>
    </message>
    <message>
        <source>크기가 제각각인 쪽을 같은 용지 크기로 맞춘 사본을 만듭니다. 가로 쪽은 가로 용지로 맞춥니다.</source>
        <translation>创建一份副本，将大小不一的页面调整为同一纸张大小。横向页面使用横向纸张。</translation>
    </message>
    <message>
        <source>용지</source>
        <translation>纸张</translation>
    </message>
    <message>
        <source>여백</source>
        <translation>边距</translation>
    </message>
    <message>
        <source>없음</source>
        <translation>无</translation>
    </message>
    <message>
        <source>사본 저장</source>
        <translation>保存副本</translation>
    </message>
    <message>
        <source>크기를 맞춘 사본 저장</source>
        <translation>保存调整大小后的副本</translation>
    </message>
    <message>
        <source>한꺼번에 처리할 PDF 선택</source>
        <translation>选择要批量处理的 PDF</translation>
    </message>
    <message>
        <source>여러 파일 일괄 처리</source>
        <translation>批量处理多个文件</translation>
    </message>
    <message numerus="yes">
        <source>PDF %n개에 같은 작업을 한 번에 합니다. 원본은 그대로 두고 새 파일로 저장합니다.</source>
        <translation>
            <numerusform>一次对 %n 个 PDF 执行相同的操作。原文件保持不变，结果另存为新文件。</numerusform>
        </translation>
    </message>
    <message>
        <source>용량 줄이기</source>
        <translation>减小文件大小</translation>
    </message>
    <message>
        <source>흑백으로</source>
        <translation>转为灰度</translation>
    </message>
    <message>
        <source>페이지 번호</source>
        <translation>页码</translation>
    </message>
    <message>
        <source>문서 정보 지우기</source>
        <translation>清除文档信息</translation>
    </message>
    <message>
        <source>워터마크 (비우면 넣지 않음)</source>
        <translation>水印（留空则不添加）</translation>
    </message>
    <message>
        <source>예: 대외비</source>
        <translation>例如：机密</translation>
    </message>
    <message>
        <source>암호 (비우면 설정하지 않음)</source>
        <translation>密码（留空则不设置）</translation>
    </message>
    <message>
        <source>파일 이름 뒤에 붙일 말</source>
        <translation>添加到文件名后的文字</translation>
    </message>
    <message>
        <source>_처리</source>
        <translation>_已处理</translation>
    </message>
    <message>
        <source>저장 폴더 선택 후 시작</source>
        <translation>选择保存文件夹后开始</translation>
    </message>
    <message>
        <source>처리한 파일을 저장할 폴더</source>
        <translation>保存已处理文件的文件夹</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>스캔 문서 보정</source>
        <translation>校正扫描文档</translation>
    </message>
    <message>
        <source>비뚤어진 스캔을 바로 세우고, 누런 종이를 흰색으로, 흐린 글씨를 진하게 만듭니다.</source>
        <translation>将歪斜的扫描摆正，把泛黄的纸张变白，让浅淡的文字变深。</translation>
    </message>
    <message>
        <source>기울기 자동 바로잡기</source>
        <translation>自动纠正倾斜</translation>
    </message>
    <message>
        <source>배경을 희게, 글씨를 선명하게</source>
        <translation>背景变白，文字更清晰</translation>
    </message>
    <message>
        <source>글자가 없는 스캔 페이지만 (일반 문서 쪽은 그대로)</source>
        <translation>仅限无文字的扫描页（其他页面保持不变）</translation>
    </message>
    <message>
        <source>범위</source>
        <translation>范围</translation>
    </message>
    <message>
        <source>모든 쪽</source>
        <translation>所有页面</translation>
    </message>
    <message>
        <source>현재 쪽만</source>
        <translation>仅当前页</translation>
    </message>
    <message>
        <source>보정한 쪽은 선명한 이미지로 바뀝니다. 되돌리기로 원래대로 돌릴 수 있습니다.</source>
        <translation>校正后的页面将替换为更清晰的图像。撤销即可恢复原状。</translation>
    </message>
    <message>
        <source>보정하기</source>
        <translation>校正</translation>
    </message>
</context>
<context>
    <name>EraseFollowUp</name>
    <message>
        <source>(인)</source>
        <translation>（印）</translation>
    </message>
    <message>
        <source>(인) 글자 넣기</source>
        <translation>添加“（印）”字样</translation>
    </message>
    <message>
        <source>지운 자리에 글자를 씁니다. 원래 글자 크기에 맞춰집니다.</source>
        <translation>在擦除处写入文字，大小与原文字一致。</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>도장</source>
        <translation>印章</translation>
    </message>
    <message>
        <source>도장 넣기</source>
        <translation>添加印章</translation>
    </message>
    <message>
        <source>지운 자리에 도장이나 서명을 넣습니다. 넣은 뒤 위쪽 동그라미로 돌릴 수 있습니다.</source>
        <translation>在擦除的位置放入印章或签名。放入后可用上方的圆圈旋转。</translation>
    </message>
    <message>
        <source>저장한 서명·도장 %1</source>
        <translation>已保存的签名/印章 %1</translation>
    </message>
    <message>
        <source>도장 사진·스캔 불러오기…</source>
        <translation>打开印章照片或扫描件…</translation>
    </message>
    <message>
        <source>도장 만들기…</source>
        <translation>制作印章…</translation>
    </message>
    <message>
        <source>서명 그리기…</source>
        <translation>绘制签名…</translation>
    </message>
</context>
<context>
    <name>PrivacyDialog</name>
    <message>
        <source>주민등록번호</source>
        <translation>居民登记号码</translation>
    </message>
    <message>
        <source>전화번호</source>
        <translation>电话号码</translation>
    </message>
    <message>
        <source>이메일</source>
        <translation>电子邮件</translation>
    </message>
    <message>
        <source>계좌번호</source>
        <translation>账号</translation>
    </message>
    <message>
        <source>카드번호</source>
        <translation>卡号</translation>
    </message>
    <message>
        <source>주소</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>여권번호</source>
        <translation>护照号码</translation>
    </message>
    <message>
        <source>운전면허번호</source>
        <translation>驾驶证号码</translation>
    </message>
    <message>
        <source>개인정보 자동 가리기</source>
        <translation>自动涂黑个人信息</translation>
    </message>
    <message>
        <source>문서에서 개인정보를 찾아 가릴 곳으로 표시합니다. 적용하면 글자가 문서에서 완전히 지워집니다.</source>
        <translation>在文档中查找个人信息并标记为涂黑区域。应用后，文字将从文档中彻底删除。</translation>
    </message>
    <message>
        <source>가릴 개인정보를 찾지 못했습니다</source>
        <translation>未找到要涂黑的个人信息</translation>
    </message>
    <message numerus="yes">
        <source>%n곳을 가리기 표시했습니다. 확인 후 &apos;가리기 적용&apos;을 누르세요</source>
        <translation>
            <numerusform>已将 %n 处标记为涂黑。确认后请点击“应用涂黑”</numerusform>
        </translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>撤销</translation>
    </message>
    <message numerus="yes">
        <source>%n곳</source>
        <translation>
            <numerusform>%n 处</numerusform>
        </translation>
    </message>
    <message>
        <source>찾은 개인정보가 없습니다</source>
        <translation>未找到个人信息。</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>第 %1 页</translation>
    </message>
    <message>
        <source>개인정보를 찾는 중입니다…</source>
        <translation>正在查找个人信息…</translation>
    </message>
    <message>
        <source>글자가 없는 쪽은 찾지 못했습니다: %1 · 먼저 글자 인식(OCR)을 하세요</source>
        <translation>未搜索没有文字的页面：%1 · 请先进行文字识别 (OCR)</translation>
    </message>
    <message numerus="yes">
        <source>모두 %n곳 · 적용하기 전에 문서에서 빨간 표시를 확인하고 필요 없는 표시는 지울 수 있습니다.</source>
        <translation>
            <numerusform>共 %n 处 · 应用前请检查文档中的红色标记，可删除不需要的标记。</numerusform>
        </translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>표시만 하기</source>
        <translation>仅标记</translation>
    </message>
    <message>
        <source>모두 가리기</source>
        <translation>全部涂黑</translation>
    </message>
</context>
<context>
    <name>ReplaceDialog</name>
    <message>
        <source>찾아 바꾸기</source>
        <translation>查找和替换</translation>
    </message>
    <message numerus="yes">
        <source>%n개를 바꿨습니다</source>
        <translation>
            <numerusform>已替换 %n 处</numerusform>
        </translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>바꿀 글자를 찾지 못했습니다</source>
        <translation>未找到要替换的文字</translation>
    </message>
    <message>
        <source>문서가 닫혀 되돌리지 않았습니다</source>
        <translation>文档已关闭，未撤销。</translation>
    </message>
    <message>
        <source>그 뒤에 다른 편집이 있어 바꾸기를 되돌릴 수 없습니다. 편집 메뉴의 되돌리기를 쓰세요.</source>
        <translation>此后有其他编辑，无法撤销替换。请使用编辑菜单中的撤销。</translation>
    </message>
    <message>
        <source>바꾸기를 멈췄습니다. 이미 바꾼 줄은 편집 메뉴의 되돌리기로 되돌릴 수 있습니다.</source>
        <translation>已停止替换。已替换的行可通过编辑菜单中的撤销恢复。</translation>
    </message>
    <message>
        <source>찾을 글자</source>
        <translation>查找内容</translation>
    </message>
    <message>
        <source>예: 2025년</source>
        <translation>例如：2025年</translation>
    </message>
    <message>
        <source>바꿀 글자</source>
        <translation>替换为</translation>
    </message>
    <message>
        <source>비워 두면 찾은 글자를 지웁니다</source>
        <translation>留空将删除找到的文字</translation>
    </message>
    <message>
        <source>대소문자 구분</source>
        <translation>区分大小写</translation>
    </message>
    <message numerus="yes">
        <source>%n개 찾음</source>
        <translation>
            <numerusform>找到 %n 处</numerusform>
        </translation>
    </message>
    <message>
        <source>찾은 항목 없음</source>
        <translation>无匹配项</translation>
    </message>
    <message>
        <source>글자가 들어 있는 줄을 원래 글꼴·크기·색으로 다시 씁니다. 한 줄 안에 있는 글자만 바꿀 수 있습니다.</source>
        <translation>包含该文字的行将以原字体、大小和颜色重写。只能替换同一行内的文字。</translation>
    </message>
    <message>
        <source>바꾸는 중입니다… %1%</source>
        <translation>正在替换… %1%</translation>
    </message>
    <message>
        <source>바꾸는 중입니다…</source>
        <translation>正在替换…</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>모두 바꾸기</source>
        <translation>全部替换</translation>
    </message>
</context>
<context>
    <name>PanelTextBoxSection</name>
    <message>
        <source>자동 (한글은 Pretendard)</source>
        <translation>自动（韩文使用 Pretendard）</translation>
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
        <translation>字体</translation>
    </message>
    <message>
        <source>굵게</source>
        <translation>粗体</translation>
    </message>
    <message>
        <source>기울임</source>
        <translation>斜体</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>下划线</translation>
    </message>
    <message>
        <source>왼쪽 정렬</source>
        <translation>左对齐</translation>
    </message>
    <message>
        <source>가운데 정렬</source>
        <translation>居中对齐</translation>
    </message>
    <message>
        <source>오른쪽 정렬</source>
        <translation>右对齐</translation>
    </message>
    <message>
        <source>줄 간격</source>
        <translation>行距</translation>
    </message>
    <message>
        <source>배경</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>테두리</source>
        <translation>边框</translation>
    </message>
</context>
<context>
    <name>AttachmentPanel</name>
    <message>
        <source> · %1쪽</source>
        <translation> · 第 %1 页</translation>
    </message>
    <message>
        <source> · 문서 첨부</source>
        <translation> · 文档附件</translation>
    </message>
    <message>
        <source>첨부 아이콘을 놓을 곳을 클릭하세요</source>
        <translation>请点击要放置附件图标的位置</translation>
    </message>
    <message>
        <source>파일 첨부하기</source>
        <translation>附加文件</translation>
    </message>
    <message>
        <source>첨부된 파일이 없습니다</source>
        <translation>没有附件</translation>
    </message>
    <message>
        <source>첨부 파일 목록</source>
        <translation>附件列表</translation>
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
        <translation>此文档没有图层</translation>
    </message>
    <message>
        <source>레이어 목록</source>
        <translation>图层列表</translation>
    </message>
    <message>
        <source>(이름 없음)</source>
        <translation>（无名称）</translation>
    </message>
</context>
<context>
    <name>DigitalSignDialog</name>
    <message>
        <source>인증서로 디지털 서명</source>
        <translation>使用证书进行数字签名</translation>
    </message>
    <message>
        <source>이 컴퓨터에 설치된 인증서나 PFX 파일로 서명합니다. 서명 후 문서를 고치면 서명이 무효로 표시됩니다.</source>
        <translation>使用此计算机上安装的证书或 PFX 文件签名。签名后如修改文档，签名将显示为无效。</translation>
    </message>
    <message>
        <source>서명이 들어갈 상자를 페이지에 드래그하세요</source>
        <translation>请在页面上拖出签名所在的方框</translation>
    </message>
    <message>
        <source>인증서 (*.pfx *.p12)</source>
        <translation>证书 (*.pfx *.p12)</translation>
    </message>
    <message>
        <source>인증서</source>
        <translation>证书</translation>
    </message>
    <message>
        <source>발급: %1 · %2까지%3</source>
        <translation>颁发者：%1 · 有效期至 %2%3</translation>
    </message>
    <message>
        <source> (만료)</source>
        <translation> （已过期）</translation>
    </message>
    <message>
        <source>이 컴퓨터의 인증서 저장소에 서명용 인증서가 없습니다. 아래에서 PFX 파일을 고르세요.</source>
        <translation>此计算机的证书存储中没有签名用证书。请在下方选择 PFX 文件。</translation>
    </message>
    <message>
        <source>PFX 파일에서…</source>
        <translation>从 PFX 文件…</translation>
    </message>
    <message>
        <source>PFX 암호</source>
        <translation>PFX 密码</translation>
    </message>
    <message>
        <source>사유</source>
        <translation>原因</translation>
    </message>
    <message>
        <source>장소</source>
        <translation>地点</translation>
    </message>
    <message>
        <source>내용을 확인하고 승인합니다</source>
        <translation>我已审阅并批准此内容</translation>
    </message>
    <message>
        <source>예: 서울</source>
        <translation>例如：首尔</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>서명 위치 그리기</source>
        <translation>绘制签名区域</translation>
    </message>
    <message>
        <source>이 문서는 변경할 수 없도록 인증되어 있습니다. 서명하면 인증이 깨지고, 문서가 인증 뒤에 바뀐 것으로 표시됩니다.</source>
        <translation>此文档已被认证为不允许更改。签名会破坏认证，文档将显示为认证后已被更改。</translation>
    </message>
    <message>
        <source>인증을 깨고 서명 위치 그리기</source>
        <translation>破坏认证并绘制签名框</translation>
    </message>
</context>
<context>
    <name>PageBanners</name>
    <message>
        <source>서명을 확인하는 중…</source>
        <translation>正在检查签名…</translation>
    </message>
    <message numerus="yes">
        <source>디지털 서명 %n개 · 서명 후 바뀐 내용 없음</source>
        <translation>
            <numerusform>%n 个数字签名 · 签名后无更改</numerusform>
        </translation>
    </message>
    <message>
        <source>글자를 읽는 중입니다…</source>
        <translation>正在读取文字…</translation>
    </message>
    <message>
        <source>글자 고치기 중 · 고칠 글자를 드래그하세요</source>
        <translation>正在修改文字 · 请拖动选择要修改的文字</translation>
    </message>
    <message>
        <source>끝내기 (Esc)</source>
        <translation>完成 (Esc)</translation>
    </message>
    <message numerus="yes">
        <source>디지털 서명 %n개</source>
        <translation>
            <numerusform>%n 个数字签名</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>서명 유효</source>
        <translation>
            <numerusform>签名有效</numerusform>
        </translation>
    </message>
    <message>
        <source>손상된 서명 있음</source>
        <translation>有签名已损坏</translation>
    </message>
    <message>
        <source>문서 전체에 서명됨</source>
        <translation>已签署整个文档</translation>
    </message>
    <message>
        <source>서명 후 바뀐 내용 있음</source>
        <translation>签名后有更改</translation>
    </message>
</context>
<context>
    <name>SealAllDialog</name>
    <message>
        <source>간인 · 모든 쪽에 도장</source>
        <translation>骑缝章 · 在所有页面盖章</translation>
    </message>
    <message>
        <source>계약서처럼 여러 쪽으로 된 문서에 한 번에 도장을 찍습니다.</source>
        <translation>一次性为合同等多页文档的所有页面盖章。</translation>
    </message>
    <message numerus="yes">
        <source>%n개 쪽에 도장을 찍었습니다</source>
        <translation>
            <numerusform>已在 %n 页盖章</numerusform>
        </translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>간인</source>
        <translation>骑缝章</translation>
    </message>
    <message>
        <source>도장을 쪽 수만큼 나눠 각 쪽 오른쪽 끝에 찍습니다</source>
        <translation>将印章按页数分割，盖在每页的右边缘</translation>
    </message>
    <message>
        <source>모든 쪽에 도장</source>
        <translation>在所有页面盖章</translation>
    </message>
    <message>
        <source>모든 쪽 오른쪽 아래 같은 자리에 찍습니다</source>
        <translation>盖在每页右下角的相同位置</translation>
    </message>
    <message>
        <source>도장 미리 보기</source>
        <translation>印章预览</translation>
    </message>
    <message>
        <source>도장 이름</source>
        <translation>印章名称</translation>
    </message>
    <message>
        <source>원형</source>
        <translation>圆形</translation>
    </message>
    <message>
        <source>사각</source>
        <translation>方形</translation>
    </message>
    <message>
        <source>저장된 서명 사용:</source>
        <translation>使用已保存的签名：</translation>
    </message>
    <message>
        <source>저장한 서명·도장 %1</source>
        <translation>已保存的签名/印章 %1</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>간인 찍기</source>
        <translation>加盖骑缝章</translation>
    </message>
    <message>
        <source>모든 쪽에 찍기</source>
        <translation>在所有页面盖章</translation>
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
        <translation>签名和印章</translation>
    </message>
    <message>
        <source>만든 서명이나 도장이 지운 자리에 바로 들어갑니다. 다음에도 쓸 수 있게 저장됩니다.</source>
        <translation>制作的签名或印章会直接放入擦除的位置，并保存以便下次使用。</translation>
    </message>
    <message>
        <source>만든 뒤 페이지에서 넣을 곳을 클릭하세요. 서명과 도장은 다음에도 쓸 수 있게 저장됩니다.</source>
        <translation>制作完成后，请在页面上点击要放置的位置。签名和印章会保存以便下次使用。</translation>
    </message>
    <message>
        <source>서명</source>
        <translation>签名</translation>
    </message>
    <message>
        <source>도장</source>
        <translation>印章</translation>
    </message>
    <message>
        <source>기본 글꼴</source>
        <translation>默认字体</translation>
    </message>
    <message>
        <source>서명·도장 이미지 선택</source>
        <translation>选择签名或印章图像</translation>
    </message>
    <message>
        <source>이미지 (*.png *.jpg *.jpeg *.bmp *.webp)</source>
        <translation>图像 (*.png *.jpg *.jpeg *.bmp *.webp)</translation>
    </message>
    <message>
        <source>그리기</source>
        <translation>绘制</translation>
    </message>
    <message>
        <source>입력</source>
        <translation>输入</translation>
    </message>
    <message>
        <source>이미지</source>
        <translation>图像</translation>
    </message>
    <message>
        <source>여기에 서명하세요</source>
        <translation>请在此签名</translation>
    </message>
    <message>
        <source>서명 그리는 곳</source>
        <translation>签名绘制区</translation>
    </message>
    <message>
        <source>지우기</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>이름</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>서명·도장 이미지 선택…</source>
        <translation>选择签名或印章图像…</translation>
    </message>
    <message>
        <source>종이에 찍은 도장을 사진 찍거나 스캔한 것도 됩니다. 흰 바탕은 저절로 투명해집니다.</source>
        <translation>也可以使用盖在纸上的印章的照片或扫描件。白色背景会自动变为透明。</translation>
    </message>
    <message>
        <source>흰 바탕 투명하게 (도장·서명 사진)</source>
        <translation>白色背景透明（印章/签名照片）</translation>
    </message>
    <message>
        <source>다른 이미지…</source>
        <translation>其他图像…</translation>
    </message>
    <message>
        <source>이름 또는 회사명</source>
        <translation>姓名或公司名称</translation>
    </message>
    <message>
        <source>도장 이름</source>
        <translation>印章名称</translation>
    </message>
    <message>
        <source>원형 (개인)</source>
        <translation>圆形（个人）</translation>
    </message>
    <message>
        <source>사각 (법인)</source>
        <translation>方形（法人）</translation>
    </message>
    <message>
        <source>도장 글꼴</source>
        <translation>印章字体</translation>
    </message>
    <message>
        <source>이 컴퓨터에 설치된 한글 글꼴은 모두 고를 수 있습니다. 새로 설치한 글꼴은 프로그램을 다시 켜면 나타납니다. 공식 인감 대신 쓸 수는 없습니다.</source>
        <translation>可以选择此计算机上安装的所有韩文字体。新安装的字体在重新启动程序后显示。不能代替正式的登记印章。</translation>
    </message>
    <message>
        <source>도장 미리 보기</source>
        <translation>印章预览</translation>
    </message>
    <message>
        <source>잉크</source>
        <translation>墨水</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>지운 자리에 넣기</source>
        <translation>放入擦除的位置</translation>
    </message>
    <message>
        <source>넣을 위치 고르기</source>
        <translation>选择位置</translation>
    </message>
</context>
<context>
    <name>SignaturePanel</name>
    <message>
        <source>아직 서명하지 않았습니다</source>
        <translation>尚未签名</translation>
    </message>
    <message>
        <source>확인 중…</source>
        <translation>正在检查…</translation>
    </message>
    <message>
        <source>서명이 손상되었거나 내용이 바뀌었습니다</source>
        <translation>签名已损坏或内容已更改</translation>
    </message>
    <message>
        <source>서명 후 문서가 수정되었습니다</source>
        <translation>签名后文档已被修改</translation>
    </message>
    <message>
        <source>유효한 서명 · 신뢰할 수 있는 인증서</source>
        <translation>有效签名 · 可信证书</translation>
    </message>
    <message>
        <source>내용은 그대로입니다 · 자체 서명 인증서</source>
        <translation>内容未更改 · 自签名证书</translation>
    </message>
    <message>
        <source>내용은 그대로입니다 · 인증서를 확인할 수 없음</source>
        <translation>内容未更改 · 无法验证证书</translation>
    </message>
    <message>
        <source>빈 서명 칸</source>
        <translation>空签名栏</translation>
    </message>
    <message>
        <source>서명자 알 수 없음</source>
        <translation>签名人未知</translation>
    </message>
    <message>
        <source>%1쪽</source>
        <translation>第 %1 页</translation>
    </message>
    <message>
        <source>인증서로 서명하기</source>
        <translation>使用证书签名</translation>
    </message>
    <message>
        <source>이 문서에는 디지털 서명이 없습니다</source>
        <translation>此文档没有数字签名</translation>
    </message>
    <message>
        <source>서명 목록</source>
        <translation>签名列表</translation>
    </message>
    <message>
        <source>내용은 그대로입니다 · %1</source>
        <translation>内容未更改 · %1</translation>
    </message>
</context>
<context>
    <name>PanelMeasureSection</name>
    <message>
        <source>측정값</source>
        <translation>测量值</translation>
    </message>
    <message>
        <source>면적 %1 %2² · 둘레 %3 %2</source>
        <translation>面积 %1 %2² · 周长 %3 %2</translation>
    </message>
    <message>
        <source>길이 %1 %2</source>
        <translation>长度 %1 %2</translation>
    </message>
    <message>
        <source>축척: %1</source>
        <translation>比例尺：%1</translation>
    </message>
</context>
<context>
    <name>HeaderFooterDialog</name>
    <message>
        <source>머리글 / 바닥글</source>
        <translation>页眉 / 页脚</translation>
    </message>
    <message>
        <source>{n} 쪽 번호 · {total} 전체 쪽 수 · {date} 오늘 날짜 · {file} 파일 이름 · {bates} 베이츠 번호</source>
        <translation>{n} 页码 · {total} 总页数 · {date} 今天的日期 · {file} 文件名 · {bates} 贝茨编号</translation>
    </message>
    <message>
        <source>머리글/바닥글을 넣었습니다</source>
        <translation>已添加页眉/页脚</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>머리글 (위)</source>
        <translation>页眉（上）</translation>
    </message>
    <message>
        <source>왼쪽</source>
        <translation>左</translation>
    </message>
    <message>
        <source>가운데</source>
        <translation>居中</translation>
    </message>
    <message>
        <source>오른쪽</source>
        <translation>右</translation>
    </message>
    <message>
        <source>바닥글 (아래)</source>
        <translation>页脚（下）</translation>
    </message>
    <message>
        <source>글자 크기</source>
        <translation>字号</translation>
    </message>
    <message>
        <source>시작 번호</source>
        <translation>起始编号</translation>
    </message>
    <message>
        <source>여백(pt)</source>
        <translation>边距(pt)</translation>
    </message>
    <message>
        <source>베이츠 접두어</source>
        <translation>贝茨前缀</translation>
    </message>
    <message>
        <source>자릿수</source>
        <translation>位数</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>모든 페이지에 넣기</source>
        <translation>应用到所有页面</translation>
    </message>
    <message>
        <source>비워 두면 넣지 않음</source>
        <translation>留空则不添加</translation>
    </message>
</context>
<context>
    <name>MeasureScaleDialog</name>
    <message>
        <source>측정 축척</source>
        <translation>测量比例尺</translation>
    </message>
    <message>
        <source>도면의 길이를 실제 길이로 바꿔 표시합니다. 길이·면적·둘레 측정에 함께 쓰입니다.</source>
        <translation>将图纸上的长度换算为实际长度显示。用于长度、面积和周长测量。</translation>
    </message>
    <message>
        <source>길이는 0보다 큰 숫자로 입력하세요</source>
        <translation>请输入大于 0 的数字作为长度</translation>
    </message>
    <message>
        <source>축척이 너무 크거나 작습니다. 도면 1 mm가 실제 0.000001 mm에서 1000 km 사이가 되게 입력하세요</source>
        <translation>比例尺过大或过小。请使图纸上的 1 mm 对应实际 0.000001 mm 到 1000 km 之间。</translation>
    </message>
    <message>
        <source>측정 축척: %1</source>
        <translation>测量比例尺：%1</translation>
    </message>
    <message>
        <source>측정 축척을 실제 크기로 되돌렸습니다</source>
        <translation>已将测量比例尺恢复为实际大小</translation>
    </message>
    <message>
        <source>자주 쓰는 축척</source>
        <translation>常用比例尺</translation>
    </message>
    <message>
        <source>도면 길이 = 실제 길이</source>
        <translation>图纸长度 = 实际长度</translation>
    </message>
    <message>
        <source>도면 길이</source>
        <translation>图纸长度</translation>
    </message>
    <message>
        <source>도면 길이 단위</source>
        <translation>图纸长度单位</translation>
    </message>
    <message>
        <source>실제 길이</source>
        <translation>实际长度</translation>
    </message>
    <message>
        <source>실제 길이 단위</source>
        <translation>实际长度单位</translation>
    </message>
    <message>
        <source>표시 단위</source>
        <translation>显示单位</translation>
    </message>
    <message>
        <source>자동 (실제 길이 단위)</source>
        <translation>自动（实际长度的单位）</translation>
    </message>
    <message>
        <source>현재 축척: %1</source>
        <translation>当前比例尺：%1</translation>
    </message>
    <message>
        <source>현재 축척: 실제 크기 (1:1)</source>
        <translation>当前比例尺：实际大小 (1:1)</translation>
    </message>
    <message>
        <source>초기화</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>적용</source>
        <translation>应用</translation>
    </message>
</context>
<context>
    <name>MetadataDialog</name>
    <message>
        <source>문서 속성</source>
        <translation>文档属性</translation>
    </message>
    <message>
        <source>%1 · %2쪽</source>
        <translation>%1 · %2页</translation>
    </message>
    <message>
        <source>문서 정보를 바꿨습니다. 저장하면 반영됩니다.</source>
        <translation>已更改文档信息。保存后生效。</translation>
    </message>
    <message>
        <source>파일</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>크기</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>쪽 크기</source>
        <translation>页面大小</translation>
    </message>
    <message>
        <source>형식</source>
        <translation>格式</translation>
    </message>
    <message>
        <source>암호화</source>
        <translation>加密</translation>
    </message>
    <message>
        <source>없음</source>
        <translation>无</translation>
    </message>
    <message>
        <source>만든 프로그램</source>
        <translation>创建程序</translation>
    </message>
    <message>
        <source>제목</source>
        <translation>标题</translation>
    </message>
    <message>
        <source>작성자</source>
        <translation>作者</translation>
    </message>
    <message>
        <source>주제</source>
        <translation>主题</translation>
    </message>
    <message>
        <source>키워드</source>
        <translation>关键词</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>적용</source>
        <translation>应用</translation>
    </message>
</context>
<context>
    <name>PageLabelsDialog</name>
    <message>
        <source>번호 없음 (접두어만)</source>
        <translation>无编号（仅前缀）</translation>
    </message>
    <message>
        <source>쪽 번호 체계</source>
        <translation>页码标签</translation>
    </message>
    <message>
        <source>앞부분은 i, ii, 본문은 1, 2처럼 구간마다 쪽 번호 모양을 정합니다.</source>
        <translation>为每个范围选择页码样式，例如前言用 i、ii，正文用 1、2。</translation>
    </message>
    <message>
        <source>시작 쪽이 같은 구간이 있습니다.</source>
        <translation>有两个范围从同一页开始。</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>쪽 번호 체계를 바꿨습니다</source>
        <translation>已更改页码标签</translation>
    </message>
    <message>
        <source>쪽 번호 체계를 지웠습니다</source>
        <translation>已删除页码标签</translation>
    </message>
    <message>
        <source>구간이 너무 많아 여기서 고칠 수 없습니다. 모두 지운 뒤 다시 정하세요.</source>
        <translation>范围太多，无法在此编辑。请全部删除后重新设置。</translation>
    </message>
    <message>
        <source>시작 쪽</source>
        <translation>起始页</translation>
    </message>
    <message>
        <source>모양</source>
        <translation>样式</translation>
    </message>
    <message>
        <source>접두어</source>
        <translation>前缀</translation>
    </message>
    <message>
        <source>시작 번호</source>
        <translation>起始编号</translation>
    </message>
    <message>
        <source>예: A-</source>
        <translation>例如：A-</translation>
    </message>
    <message>
        <source>구간 삭제</source>
        <translation>删除范围</translation>
    </message>
    <message>
        <source>구간 추가</source>
        <translation>添加范围</translation>
    </message>
    <message>
        <source>미리 보기</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>모두 지우기</source>
        <translation>全部删除</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>적용</source>
        <translation>应用</translation>
    </message>
</context>
<context>
    <name>PageNumberDialog</name>
    <message>
        <source>페이지 번호</source>
        <translation>页码</translation>
    </message>
    <message>
        <source>모든 페이지에 번호를 넣습니다.</source>
        <translation>为每一页添加页码。</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>형식</source>
        <translation>格式</translation>
    </message>
    <message>
        <source>{n}쪽</source>
        <translation>第 {n} 页</translation>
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
        <translation>上 居中</translation>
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
        <translation>下 居中</translation>
    </message>
    <message>
        <source>아래 오른쪽</source>
        <translation>下 右</translation>
    </message>
    <message>
        <source>시작 번호</source>
        <translation>起始编号</translation>
    </message>
    <message>
        <source>글자 크기</source>
        <translation>字号</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>넣기</source>
        <translation>插入</translation>
    </message>
</context>
<context>
    <name>SaveOptionsDialog</name>
    <message>
        <source>가볍게</source>
        <translation>轻度</translation>
    </message>
    <message>
        <source>화질을 유지하며 정리만 합니다 (이미지 그대로)</source>
        <translation>仅清理，保持画质（图像不变）</translation>
    </message>
    <message>
        <source>권장</source>
        <translation>推荐</translation>
    </message>
    <message>
        <source>화면과 일반 인쇄에 충분합니다 (150 dpi)</source>
        <translation>足以用于屏幕和普通打印 (150 dpi)</translation>
    </message>
    <message>
        <source>추천</source>
        <translation>推荐</translation>
    </message>
    <message>
        <source>최대 압축</source>
        <translation>最大压缩</translation>
    </message>
    <message>
        <source>이메일 첨부용으로 가장 작게 (96 dpi)</source>
        <translation>最小，适合邮件附件 (96 dpi)</translation>
    </message>
    <message>
        <source>암호로 보호</source>
        <translation>用密码保护</translation>
    </message>
    <message>
        <source>용량 줄이기</source>
        <translation>减小文件大小</translation>
    </message>
    <message>
        <source>AES-256으로 암호화합니다. 암호를 잊으면 문서를 열 수 없습니다.</source>
        <translation>使用 AES-256 加密。如果忘记密码，将无法打开文档。</translation>
    </message>
    <message>
        <source>현재 %1 · 이미지 해상도를 낮추고 중복 데이터를 정리합니다.</source>
        <translation>当前 %1 · 降低图像分辨率并清理重复数据。</translation>
    </message>
    <message>
        <source>_보호</source>
        <translation>_保护</translation>
    </message>
    <message>
        <source>_압축</source>
        <translation>_压缩</translation>
    </message>
    <message>
        <source>문서를 열 때 필요한 암호</source>
        <translation>打开文档所需的密码</translation>
    </message>
    <message>
        <source>암호 확인</source>
        <translation>确认密码</translation>
    </message>
    <message>
        <source>두 암호가 다릅니다</source>
        <translation>两次输入的密码不一致</translation>
    </message>
    <message>
        <source>허용할 작업</source>
        <translation>允许的操作</translation>
    </message>
    <message>
        <source>인쇄</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>텍스트 복사</source>
        <translation>复制文本</translation>
    </message>
    <message>
        <source>편집과 주석</source>
        <translation>编辑和注释</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>암호 걸고 저장…</source>
        <translation>加密码保存…</translation>
    </message>
    <message>
        <source>압축해서 저장…</source>
        <translation>压缩后保存…</translation>
    </message>
    <message>
        <source>이 문서의 서명은 새로 쓰는 사본에서 무효가 되므로 사본에서는 지웁니다. 원본 파일의 서명은 그대로 남습니다.</source>
        <translation>重新写入的副本中此文档的签名会失效，因此将从副本中删除。原文件的签名保持不变。</translation>
    </message>
    <message>
        <source>서명을 지우고 암호 걸고 저장…</source>
        <translation>删除签名并加密保存…</translation>
    </message>
    <message>
        <source>서명을 지우고 압축해서 저장…</source>
        <translation>删除签名并压缩保存…</translation>
    </message>
</context>
<context>
    <name>WatermarkDialog</name>
    <message>
        <source>워터마크</source>
        <translation>水印</translation>
    </message>
    <message>
        <source>모든 페이지 가운데에 글자를 비스듬히 넣습니다.</source>
        <translation>在每页中央斜向添加文字。</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>대외비</source>
        <translation>内部资料</translation>
    </message>
    <message>
        <source>워터마크 문구</source>
        <translation>水印文字</translation>
    </message>
    <message>
        <source>색상</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>크기</source>
        <translation>大小</translation>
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
        <translation>预览</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>모든 페이지에 넣기</source>
        <translation>应用到所有页面</translation>
    </message>
</context>
<context>
    <name>PdfTools</name>
    <message>
        <source>파일을 저장할 수 없습니다: %1</source>
        <translation>无法保存文件：%1</translation>
    </message>
    <message>
        <source>_처리</source>
        <translation>_已处理</translation>
    </message>
    <message>
        <source>일괄 처리 중</source>
        <translation>正在批量处理</translation>
    </message>
    <message>
        <source> (암호)</source>
        <translation>（密码）</translation>
    </message>
    <message numerus="yes">
        <source>취소했습니다. (%n개 완료)</source>
        <translation>
            <numerusform>已取消。（已完成 %n 个）</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>취소했습니다. 이미 만든 이미지 파일 %n개를 지웠습니다.</source>
        <extracomment>A cancelled export of pages as pictures; n: the pictures it had written and removed again.</extracomment>
        <translation>
            <numerusform>已取消。已删除已生成的 %n 个图像文件。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n개 파일을 처리했습니다.</source>
        <translation>
            <numerusform>已处理 %n 个文件。</numerusform>
        </translation>
    </message>
    <message>
        <source> 처리하지 못한 파일: %1</source>
        <translation> 无法处理的文件：%1</translation>
    </message>
    <message>
        <source>이미지 추출 중</source>
        <translation>正在提取图像</translation>
    </message>
    <message>
        <source>문서를 닫아서 작업을 멈췄습니다.</source>
        <translation>文档已关闭，任务已停止。</translation>
    </message>
    <message>
        <source>%1 / %2쪽</source>
        <translation>%1 / %2 页</translation>
    </message>
    <message>
        <source>취소했습니다.</source>
        <translation>已取消。</translation>
    </message>
    <message>
        <source>문서에 추출할 이미지가 없습니다.</source>
        <translation>文档中没有可提取的图像。</translation>
    </message>
    <message numerus="yes">
        <source>이미지 %n개를 저장했습니다.</source>
        <translation>
            <numerusform>已保存 %n 个图像。</numerusform>
        </translation>
    </message>
    <message>
        <source>파일의 개체 목록(상호 참조 표)이 손상되어 파일 전체를 훑어서 읽었습니다</source>
        <translation>文件的对象列表（交叉引用表）已损坏，已扫描整个文件进行读取</translation>
    </message>
    <message>
        <source>쪽 구조에 순환 참조가 있어 무시했습니다</source>
        <translation>已忽略页面树中的循环引用</translation>
    </message>
    <message>
        <source>쪽 구조가 너무 깊게 중첩되어 일부를 건너뛰었습니다</source>
        <translation>页面树嵌套过深，已跳过部分内容</translation>
    </message>
    <message>
        <source>쪽이 너무 많아 나머지 쪽을 건너뛰었습니다</source>
        <translation>页数过多，已跳过其余页面</translation>
    </message>
    <message>
        <source>%1쪽을 읽을 수 없습니다</source>
        <translation>无法读取第 %1 页</translation>
    </message>
    <message>
        <source>%1쪽의 내용 일부를 읽지 못해 건너뛰었습니다</source>
        <translation>第 %1 页的部分内容无法读取，已跳过</translation>
    </message>
    <message>
        <source>%1쪽의 내용에 문제가 있습니다</source>
        <translation>第 %1 页的内容有问题</translation>
    </message>
    <message>
        <source>데이터 개체 %1을(를) 읽지 못했습니다</source>
        <translation>无法读取数据对象 %1</translation>
    </message>
    <message>
        <source>개체 %1을(를) 읽지 못했습니다</source>
        <translation>无法读取对象 %1</translation>
    </message>
    <message>
        <source>%1쪽에 문제가 있습니다</source>
        <translation>第 %1 页有问题</translation>
    </message>
    <message>
        <source>문서를 검사하는 중</source>
        <translation>正在检查文档</translation>
    </message>
    <message>
        <source>문제를 찾지 못했습니다.</source>
        <translation>未发现问题。</translation>
    </message>
    <message numerus="yes">
        <source>검사를 마쳤습니다. 발견한 문제 %n개</source>
        <translation>
            <numerusform>检查完成。发现 %n 个问题</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: 암호가 걸린 파일입니다. 먼저 암호를 해제하세요.</source>
        <translation>%1：此文件受密码保护。请先解除密码。</translation>
    </message>
    <message>
        <source>%1: 이미지를 읽을 수 없습니다 (%2)</source>
        <translation>%1：无法读取图像（%2）</translation>
    </message>
    <message>
        <source>%1 추가 중</source>
        <translation>正在添加 %1</translation>
    </message>
    <message>
        <source>%1 넣는 중</source>
        <translation>正在插入 %1</translation>
    </message>
    <message>
        <source>저장 중</source>
        <translation>正在保存</translation>
    </message>
    <message numerus="yes">
        <source>%n개 파일을 합쳤습니다.</source>
        <translation>
            <numerusform>已合并 %n 个文件。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>이미지 %n장으로 PDF를 만들었습니다.</source>
        <translation>
            <numerusform>已用 %n 张图像创建 PDF。</numerusform>
        </translation>
    </message>
    <message>
        <source>파일 합치는 중</source>
        <translation>正在合并文件</translation>
    </message>
    <message>
        <source>PDF 만드는 중</source>
        <translation>正在创建 PDF</translation>
    </message>
    <message>
        <source>임시 폴더를 만들 수 없습니다: %1</source>
        <translation>无法创建临时文件夹：%1</translation>
    </message>
    <message>
        <source>나누는 중</source>
        <translation>正在拆分</translation>
    </message>
    <message>
        <source>%1–%2쪽</source>
        <translation>第 %1–%2 页</translation>
    </message>
    <message numerus="yes">
        <source>%n개 파일로 나눴습니다.</source>
        <translation>
            <numerusform>已拆分为 %n 个文件。</numerusform>
        </translation>
    </message>
    <message>
        <source>용량 기준으로 나누는 중</source>
        <translation>正在按文件大小拆分</translation>
    </message>
    <message>
        <source>%1쪽부터</source>
        <translation>从第 %1 页起</translation>
    </message>
    <message numerus="yes">
        <source>%1MB 이하로 %n개 파일로 나눴습니다.</source>
        <translation>
            <numerusform>已拆分为 %n 个不超过 %1MB 的文件。</numerusform>
        </translation>
    </message>
    <message>
        <source> (한 쪽만으로 용량을 넘는 쪽은 따로 저장했습니다)</source>
        <translation>（单页即超过大小上限的页面已单独保存）</translation>
    </message>
    <message>
        <source>책갈피로 나누는 중</source>
        <translation>正在按书签拆分</translation>
    </message>
    <message>
        <source>나눌 기준이 되는 책갈피(목차)가 2개 이상 필요합니다. &apos;목차 자동 만들기&apos;를 먼저 해 보세요.</source>
        <translation>至少需要 2 个书签（目录）作为拆分依据。请先尝试“自动生成目录”。</translation>
    </message>
    <message>
        <source>앞부분</source>
        <translation>开头部分</translation>
    </message>
    <message numerus="yes">
        <source>책갈피 기준으로 %n개 파일로 나눴습니다.</source>
        <translation>
            <numerusform>已按书签拆分为 %n 个文件。</numerusform>
        </translation>
    </message>
    <message>
        <source>스캔을 보정하는 중입니다…</source>
        <translation>正在校正扫描…</translation>
    </message>
    <message numerus="yes">
        <source>%n개 쪽을 보정했습니다</source>
        <translation>
            <numerusform>已校正 %n 页</numerusform>
        </translation>
    </message>
    <message>
        <source>편집이 끝난 뒤 다시 시도하세요.</source>
        <translation>请在编辑完成后重试。</translation>
    </message>
    <message>
        <source>글자 인식(OCR) 중</source>
        <translation>正在识别文字 (OCR)</translation>
    </message>
    <message>
        <source>변환 중</source>
        <translation>正在转换</translation>
    </message>
    <message>
        <source>글자 인식 데이터가 설치되어 있지 않습니다.</source>
        <translation>未安装文字识别数据。</translation>
    </message>
    <message>
        <source>지원하지 않는 형식입니다: %1</source>
        <translation>不支持的格式：%1</translation>
    </message>
    <message>
        <source>변환을 마쳤습니다.</source>
        <translation>转换完成。</translation>
    </message>
    <message>
        <source>표를 Excel로 내보내는 중</source>
        <translation>正在将表格导出到 Excel</translation>
    </message>
    <message numerus="yes">
        <source>시트 %n개로 Excel 파일을 만들었습니다.</source>
        <translation>
            <numerusform>已创建包含 %n 个工作表的 Excel 文件。</numerusform>
        </translation>
    </message>
    <message>
        <source>PowerPoint로 변환 중</source>
        <translation>正在转换为 PowerPoint</translation>
    </message>
    <message numerus="yes">
        <source>슬라이드 %n장으로 PowerPoint 파일을 만들었습니다.</source>
        <translation>
            <numerusform>已创建包含 %n 张幻灯片的 PowerPoint 文件。</numerusform>
        </translation>
    </message>
    <message>
        <source>글자를 아웃라인으로 바꾸는 중</source>
        <translation>正在将文字转换为轮廓</translation>
    </message>
    <message>
        <source>인쇄용 PDF를 만들었습니다. 글꼴 없이도 어디서나 똑같이 보입니다.</source>
        <translation>已创建打印用 PDF。即使没有字体，在任何地方看起来都一样。</translation>
    </message>
    <message>
        <source>열려 있는 원본 파일에는 쓸 수 없습니다. 다른 이름을 고르세요.</source>
        <translation>无法覆盖已打开的原始文件。请选择其他名称。</translation>
    </message>
    <message>
        <source>PDF/A로 변환하는 중</source>
        <translation>正在转换为 PDF/A</translation>
    </message>
    <message>
        <source>글꼴과 색 정보를 넣는 중</source>
        <translation>正在嵌入字体和颜色信息</translation>
    </message>
    <message>
        <source>PDF/A로 변환하지 못했습니다.
%1</source>
        <translation>无法转换为 PDF/A。
%1</translation>
    </message>
    <message>
        <source>PDF/A-2b 보관용 사본을 만들었습니다. 글꼴과 색 정보가 파일 안에 들어 있습니다.</source>
        <translation>已创建 PDF/A-2b 存档副本。字体和颜色信息已包含在文件中。</translation>
    </message>
    <message>
        <source>쪽 구조에는 %1쪽이 있다고 되어 있지만 그보다 적게 찾아 나머지는 빈 쪽으로 채웠습니다</source>
        <translation>页面结构声明有 %1 页，但找到的较少，其余以空白页代替</translation>
    </message>
</context>
<context>
    <name>ProgressDialog</name>
    <message>
        <source>처리 중</source>
        <translation>正在处理</translation>
    </message>
    <message>
        <source>다른 문서는 계속 볼 수 있습니다.</source>
        <translation>仍可查看其他文档。</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>OcrResultDialog</name>
    <message>
        <source>인식한 글자</source>
        <translation>识别的文字</translation>
    </message>
    <message>
        <source>그림에서 읽어 낸 글자입니다. 고친 뒤 복사할 수 있습니다.</source>
        <translation>从图片中读出的文字。可以修改后再复制。</translation>
    </message>
    <message>
        <source>인식한 글자를 복사했습니다</source>
        <translation>已复制识别的文字</translation>
    </message>
    <message>
        <source>%1자 · 인식이 틀린 곳이 있을 수 있으니 확인해 주세요.</source>
        <translation>%1 个字符 · 识别结果可能有误，请检查。</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>모두 복사</source>
        <translation>全部复制</translation>
    </message>
</context>
<context>
    <name>PictureBanner</name>
    <message>
        <source>사진·스캔으로 된 쪽입니다</source>
        <translation>此页为照片或扫描</translation>
    </message>
    <message>
        <source>이미지로 된 쪽이라 글자를 선택할 수 없습니다</source>
        <translation>此页为图像，无法选择文字</translation>
    </message>
    <message>
        <source>영역 글자 인식</source>
        <translation>识别区域文字</translation>
    </message>
    <message>
        <source>인식 중…</source>
        <translation>正在识别…</translation>
    </message>
    <message>
        <source>이 쪽 글자 읽기</source>
        <translation>读取本页文字</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>글자 고치기</source>
        <translation>修改文字</translation>
    </message>
    <message>
        <source>고칠 글자를 드래그해서 감싸 주세요</source>
        <translation>请拖动框选要修改的文字</translation>
    </message>
</context>
<context>
    <name>ImageTextDialog</name>
    <message>
        <source>아주 가늘게</source>
        <translation>特细</translation>
    </message>
    <message>
        <source>가늘게</source>
        <translation>细</translation>
    </message>
    <message>
        <source>보통</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>굵게</source>
        <translation>粗</translation>
    </message>
    <message>
        <source>아주 굵게</source>
        <translation>特粗</translation>
    </message>
    <message>
        <source>고쳤습니다. 고친 글자를 다시 클릭하면 옮기거나 또 고칠 수 있습니다</source>
        <translation>已修改。再次点击修改过的文字即可移动或再次修改</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>이미지 글자 고치기</source>
        <translation>修改图像中的文字</translation>
    </message>
    <message>
        <source>문서 위의 새 글자를 마우스로 끌어 옮길 수 있습니다. 바꾸는 대로 바로 보입니다.</source>
        <translation>可以用鼠标拖动文档上的新文字来移动。修改会立即显示。</translation>
    </message>
    <message>
        <source>고칠 글자</source>
        <translation>要修改的文字</translation>
    </message>
    <message>
        <source>모두 지우고 새로 쓰기</source>
        <translation>全部清除并重写</translation>
    </message>
    <message>
        <source>문서에서 바로 보기</source>
        <translation>在文档中预览</translation>
    </message>
    <message>
        <source>Ctrl+휠로 확대해서 확인하세요</source>
        <translation>使用 Ctrl+滚轮放大查看</translation>
    </message>
    <message>
        <source>무늬나 사진 위의 글자는 </source>
        <translation>图案或照片上的文字请尝试使用 </translation>
    </message>
    <message>
        <source>주변에 맞춰 채우기</source>
        <translation>按周围填充</translation>
    </message>
    <message>
        <source>를 써 보세요. 적용 후 되돌리기(Ctrl+Z)로 원래대로 돌릴 수 있습니다.</source>
        <translation>。应用后可用撤销（Ctrl+Z）恢复原状。</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>적용 (Ctrl+Enter)</source>
        <translation>应用 (Ctrl+Enter)</translation>
    </message>
</context>
<context>
    <name>ImageTextStyle</name>
    <message>
        <source>글꼴</source>
        <translation>字体</translation>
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
        <translation>大小</translation>
    </message>
    <message>
        <source>작게</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>크게</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>굵기</source>
        <translation>粗细</translation>
    </message>
    <message>
        <source>기울임</source>
        <translation>倾斜</translation>
    </message>
    <message>
        <source>밑줄</source>
        <translation>下划线</translation>
    </message>
    <message>
        <source>글자색</source>
        <translation>文字颜色</translation>
    </message>
    <message>
        <source>색 고르기</source>
        <translation>选择颜色</translation>
    </message>
    <message>
        <source>문서에서 글자색 가져오기 (스포이드)</source>
        <translation>从文档中吸取文字颜色 (吸管)</translation>
    </message>
    <message>
        <source>원래 글자색으로</source>
        <translation>恢复原文字颜色</translation>
    </message>
    <message>
        <source>배경</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>덮을 색 고르기</source>
        <translation>选择覆盖颜色</translation>
    </message>
    <message>
        <source>문서에서 배경색 가져오기 (스포이드)</source>
        <translation>从文档中吸取背景颜色 (吸管)</translation>
    </message>
    <message>
        <source>덮는 방식</source>
        <translation>覆盖方式</translation>
    </message>
    <message>
        <source>단색</source>
        <translation>纯色</translation>
    </message>
    <message>
        <source>주변에 맞춰 채우기</source>
        <translation>按周围填充</translation>
    </message>
    <message>
        <source>그라데이션·사진 배경에 자연스럽게</source>
        <translation>自然融入渐变和照片背景</translation>
    </message>
    <message>
        <source>깨끗한 단색 배경에 알맞음</source>
        <translation>适合干净的纯色背景</translation>
    </message>
    <message>
        <source>더 다듬기 (정렬 · 자간 · 장평 · 흐리게 · 위치)</source>
        <translation>更多调整 (对齐 · 字距 · 字宽 · 柔化 · 位置)</translation>
    </message>
    <message>
        <source>정렬</source>
        <translation>对齐</translation>
    </message>
    <message>
        <source>왼쪽 맞춤</source>
        <translation>左对齐</translation>
    </message>
    <message>
        <source>가운데 맞춤 (원래 자리 기준)</source>
        <translation>居中 (以原位置为准)</translation>
    </message>
    <message>
        <source>오른쪽 맞춤</source>
        <translation>右对齐</translation>
    </message>
    <message>
        <source>위치</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>왼쪽으로 (Alt+←)</source>
        <translation>向左 (Alt+←)</translation>
    </message>
    <message>
        <source>위로 (Alt+↑)</source>
        <translation>向上 (Alt+↑)</translation>
    </message>
    <message>
        <source>아래로 (Alt+↓)</source>
        <translation>向下 (Alt+↓)</translation>
    </message>
    <message>
        <source>오른쪽으로 (Alt+→)</source>
        <translation>向右 (Alt+→)</translation>
    </message>
    <message>
        <source>원래 위치로</source>
        <translation>恢复原位置</translation>
    </message>
    <message>
        <source>자간</source>
        <translation>字距</translation>
    </message>
    <message>
        <source>장평</source>
        <translation>字宽</translation>
    </message>
    <message>
        <source>진하기</source>
        <translation>浓度</translation>
    </message>
    <message>
        <source>번짐</source>
        <translation>柔化</translation>
    </message>
    <message>
        <source>%1pt</source>
        <translation>%1pt</translation>
    </message>
    <message>
        <source>없음</source>
        <translation>无</translation>
    </message>
    <message>
        <source>번짐을 쓰면 새 글자가 그림으로 들어가 글자 검색·복사는 되지 않습니다.</source>
        <translation>使用柔化后新文字将作为图像写入，无法搜索或复制。</translation>
    </message>
</context>
<context>
    <name>ImageTextOverlay</name>
    <message>
        <source>끌어서 옮기기 · Shift: 한 방향으로만 · Alt+방향키: 미세 이동</source>
        <translation>拖动以移动 · Shift: 仅一个方向 · Alt+方向键: 微调</translation>
    </message>
    <message>
        <source>글자색으로 쓸 곳을 클릭하세요 · Esc 취소</source>
        <translation>点击要作为文字颜色的位置 · Esc 取消</translation>
    </message>
    <message>
        <source>배경색으로 쓸 곳을 클릭하세요 · Esc 취소</source>
        <translation>点击要作为背景颜色的位置 · Esc 取消</translation>
    </message>
</context>
<context>
    <name>RecoveryManager</name>
    <message>
        <source>복구 정보를 찾을 수 없습니다.</source>
        <translation>找不到恢复信息。</translation>
    </message>
    <message>
        <source>다른 창에서 이미 열린 복구 문서입니다.</source>
        <translation>此恢复文档已在另一个窗口中打开。</translation>
    </message>
    <message>
        <source>&apos;%1&apos;을(를) 복구하지 못했습니다.
%2</source>
        <translation>无法恢复“%1”。
%2</translation>
    </message>
</context>
<context>
    <name>RepairDialog</name>
    <message numerus="yes">
        <source>파일 구조가 손상되어 읽으면서 복구했습니다. 문제 %n개</source>
        <translation>
            <numerusform>文件结构已损坏，已在读取时修复。问题 %n 个</numerusform>
        </translation>
    </message>
    <message>
        <source>문제를 찾지 못했습니다. 이 문서는 정상입니다.</source>
        <translation>未发现问题。此文档正常。</translation>
    </message>
    <message numerus="yes">
        <source>읽으면서 처리한 문제 %n개</source>
        <translation>
            <numerusform>读取时处理的问题 %n 个</numerusform>
        </translation>
    </message>
    <message>
        <source>복구한 문서 저장</source>
        <translation>保存修复后的文档</translation>
    </message>
    <message>
        <source>PDF 검사·복구</source>
        <translation>检查和修复 PDF</translation>
    </message>
    <message>
        <source>_복구</source>
        <translation>_已修复</translation>
    </message>
    <message>
        <source>다른 작업이 끝난 뒤 다시 시도하세요.</source>
        <translation>请在其他任务完成后重试。</translation>
    </message>
    <message>
        <source>모든 개체와 쪽을 읽는 중입니다…</source>
        <translation>正在读取所有对象和页面…</translation>
    </message>
    <message>
        <source>%1쪽 · 개체 %2개</source>
        <translation>%1 页 · %2 个对象</translation>
    </message>
    <message>
        <source>&apos;복구해서 저장&apos;은 문서를 처음부터 다시 써서 깨진 구조와 쓰이지 않는 개체를 정리한 사본을 만듭니다. 화면에 보이는 내용(편집 포함)이 그대로 저장됩니다.</source>
        <translation>“修复并保存”会从头重写文档，生成去除损坏结构和未使用对象的副本。屏幕上显示的内容（包括编辑）将原样保存。</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>복구해서 저장</source>
        <translation>修复并保存</translation>
    </message>
</context>
<context>
    <name>RecoveryDialog</name>
    <message>
        <source>복구할 수 있는 문서가 있습니다</source>
        <translation>有可以恢复的文档</translation>
    </message>
    <message>
        <source>Kestrel가 정상적으로 종료되지 않았습니다. 자동 저장된 편집 내용을 되살릴 수 있습니다.</source>
        <translation>Kestrel 未正常关闭。可以恢复自动保存的编辑内容。</translation>
    </message>
    <message>
        <source>암호가 맞지 않습니다.</source>
        <translation>密码不正确。</translation>
    </message>
    <message>
        <source>복구했습니다. 저장하면 원래 파일에 반영됩니다.</source>
        <translation>已恢复。保存后将写入原文件。</translation>
    </message>
    <message>
        <source>%1에 자동 저장 · %2쪽 · %3</source>
        <translation>%1 自动保存 · %2 页 · %3</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>%1 삭제</source>
        <translation>删除 %1</translation>
    </message>
    <message>
        <source>복구</source>
        <translation>恢复</translation>
    </message>
    <message>
        <source>%1 복구</source>
        <translation>恢复 %1</translation>
    </message>
    <message>
        <source>이 문서의 암호</source>
        <translation>此文档的密码</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>나중에 결정하려면 닫으세요. 다음에 시작할 때 다시 묻습니다.</source>
        <translation>如需稍后决定，请关闭。下次启动时会再次询问。</translation>
    </message>
    <message>
        <source>모두 삭제</source>
        <translation>全部删除</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>AudioOut</name>
    <message>
        <source>소리를 낼 장치를 열 수 없습니다</source>
        <translation>无法打开声音设备</translation>
    </message>
</context>
<context>
    <name>ReadAloud</name>
    <message>
        <source>시스템 음성을 사용할 수 없습니다.</source>
        <translation>系统语音不可用。</translation>
    </message>
    <message>
        <source>시스템 음성으로 읽지 못했습니다.</source>
        <translation>无法用系统语音朗读。</translation>
    </message>
    <message>
        <source>AI 음성 파일이 손상되었습니다. 설정에서 음성을 지우고 다시 받아 주세요.</source>
        <translation>AI 语音文件已损坏。请在设置中删除该语音后重新下载。</translation>
    </message>
    <message>
        <source>AI 음성 엔진을 불러오지 못했습니다.</source>
        <translation>无法加载 AI 语音引擎。</translation>
    </message>
    <message>
        <source>AI 음성 엔진의 버전이 맞지 않습니다.</source>
        <translation>AI 语音引擎的版本不匹配。</translation>
    </message>
    <message>
        <source>이 문장을 읽지 못했습니다.</source>
        <translation>无法朗读这句话。</translation>
    </message>
    <message>
        <source>안녕하세요. 이 목소리로 문서를 읽어 드릴게요.</source>
        <translation>您好。我会用这个声音为您朗读文档。</translation>
    </message>
    <message>
        <source>읽을 글자가 없습니다 (스캔 문서는 먼저 글자 인식을 해 주세요)</source>
        <translation>没有可朗读的文字（扫描文档请先进行文字识别）</translation>
    </message>
    <message>
        <source>글자가 없는 쪽은 건너뜁니다 (스캔 문서는 먼저 글자 인식을 해 주세요)</source>
        <translation>将跳过没有文字的页面（扫描文档请先进行文字识别）</translation>
    </message>
    <message>
        <source>시스템 음성으로 이어서 읽습니다.</source>
        <translation>将继续用系统语音朗读。</translation>
    </message>
    <message>
        <source>여성 1</source>
        <translation>女声 1</translation>
    </message>
    <message>
        <source>여성 2</source>
        <translation>女声 2</translation>
    </message>
    <message>
        <source>여성 3</source>
        <translation>女声 3</translation>
    </message>
    <message>
        <source>여성 4</source>
        <translation>女声 4</translation>
    </message>
    <message>
        <source>여성 5</source>
        <translation>女声 5</translation>
    </message>
    <message>
        <source>남성 1</source>
        <translation>男声 1</translation>
    </message>
    <message>
        <source>남성 2</source>
        <translation>男声 2</translation>
    </message>
    <message>
        <source>남성 3</source>
        <translation>男声 3</translation>
    </message>
    <message>
        <source>남성 4</source>
        <translation>男声 4</translation>
    </message>
    <message>
        <source>남성 5</source>
        <translation>男声 5</translation>
    </message>
</context>
<context>
    <name>TarBz2</name>
    <message>
        <source>압축 파일을 열 수 없습니다: %1</source>
        <translation>无法打开压缩文件：%1</translation>
    </message>
    <message>
        <source>압축을 풀 준비를 하지 못했습니다.</source>
        <translation>无法准备解压。</translation>
    </message>
    <message>
        <source>압축 파일 형식이 올바르지 않습니다.</source>
        <translation>压缩文件格式无效。</translation>
    </message>
    <message>
        <source>압축 파일이 손상되었습니다 (bzip2 오류 %1).</source>
        <translation>压缩文件已损坏（bzip2 错误 %1）。</translation>
    </message>
    <message>
        <source>파일을 쓸 수 없습니다: %1</source>
        <translation>无法写入文件：%1</translation>
    </message>
    <message>
        <source>압축 파일이 끝까지 읽히지 않았습니다.</source>
        <translation>无法将压缩文件读到末尾。</translation>
    </message>
</context>
<context>
    <name>ReadingBar</name>
    <message>
        <source>이전 문장</source>
        <translation>上一句</translation>
    </message>
    <message>
        <source>이어 읽기 (F9)</source>
        <translation>继续朗读 (F9)</translation>
    </message>
    <message>
        <source>잠시 멈춤 (F9)</source>
        <translation>暂停 (F9)</translation>
    </message>
    <message>
        <source>다음 문장</source>
        <translation>下一句</translation>
    </message>
    <message>
        <source>읽는 속도</source>
        <translation>朗读速度</translation>
    </message>
    <message>
        <source>배</source>
        <translation>倍</translation>
    </message>
    <message>
        <source>목소리</source>
        <translation>声音</translation>
    </message>
    <message>
        <source>준비 중…</source>
        <translation>准备中…</translation>
    </message>
    <message>
        <source>%1쪽 · %2 / %3 문장</source>
        <translation>第 %1 页 · 第 %2 / %3 句</translation>
    </message>
    <message>
        <source>시스템 음성</source>
        <translation>系统语音</translation>
    </message>
    <message>
        <source>읽기 끝내기</source>
        <translation>结束朗读</translation>
    </message>
</context>
<context>
    <name>VoicePack</name>
    <message>
        <source>음성 파일을 저장할 수 없습니다: %1</source>
        <translation>无法保存语音文件: %1</translation>
    </message>
    <message>
        <source>설치를 마쳤습니다</source>
        <translation>安装完成</translation>
    </message>
    <message>
        <source>음성 파일의 내용이 예상과 다릅니다.</source>
        <translation>语音文件的内容与预期不符。</translation>
    </message>
    <message>
        <source>받는 중 %1 / %2 MB</source>
        <translation>正在下载 %1 / %2 MB</translation>
    </message>
    <message>
        <source>음성 파일을 받지 못했습니다. 인터넷 연결을 확인하세요. (%1)</source>
        <translation>无法下载语音。请检查网络连接。(%1)</translation>
    </message>
    <message>
        <source>받은 음성 파일이 손상되었거나 원본과 다릅니다. 다시 시도해 주세요.</source>
        <translation>下载的语音文件已损坏或与原文件不同。请重试。</translation>
    </message>
    <message>
        <source>설치하는 중…</source>
        <translation>正在安装…</translation>
    </message>
    <message>
        <source>음성 파일의 압축을 풀지 못했습니다. (%1)</source>
        <translation>无法解压语音文件。(%1)</translation>
    </message>
    <message>
        <source>취소했습니다</source>
        <translation>已取消</translation>
    </message>
</context>
<context>
    <name>VoiceDialog</name>
    <message>
        <source>더 자연스러운 AI 음성으로 읽을까요?</source>
        <translation>要用更自然的 AI 语音朗读吗?</translation>
    </message>
    <message>
        <source>사람처럼 읽어 주는 음성을 한 번만 받으면 인터넷 없이 계속 쓸 수 있습니다.</source>
        <translation>只需下载一次像真人一样的语音,之后无需联网即可一直使用。</translation>
    </message>
    <message>
        <source>AI 음성을 설치했습니다</source>
        <translation>已安装 AI 语音</translation>
    </message>
    <message>
        <source>미리 듣기</source>
        <translation>试听</translation>
    </message>
    <message>
        <source>받는 크기 약 %1MB · 문서 내용은 밖으로 나가지 않습니다</source>
        <translation>下载大小约 %1 MB · 文档内容不会离开这台电脑</translation>
    </message>
    <message>
        <source>음성: Supertonic 3 (Supertone) · 엔진: sherpa-onnx, ONNX Runtime · &lt;a href=&quot;%1&quot;&gt;음성 이용 조건&lt;/a&gt;</source>
        <translation>语音: Supertonic 3 (Supertone) · 引擎: sherpa-onnx, ONNX Runtime · &lt;a href=&quot;%1&quot;&gt;语音使用条款&lt;/a&gt;</translation>
    </message>
    <message>
        <source>기본 음성으로 읽기</source>
        <translation>用默认语音朗读</translation>
    </message>
    <message>
        <source>다시 받기</source>
        <translation>重新下载</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>받기</source>
        <translation>下载</translation>
    </message>
</context>
<context>
    <name>ActionBlock</name>
    <message>
        <source>제안된 작업을 읽지 못했습니다.</source>
        <translation>无法读取建议的操作。</translation>
    </message>
    <message>
        <source>제안된 작업이 너무 많습니다.</source>
        <translation>建议的操作过多。</translation>
    </message>
</context>
<context>
    <name>AiService</name>
    <message>
        <source>멈췄습니다.</source>
        <translation>已停止。</translation>
    </message>
    <message>
        <source>답이 너무 길어 멈췄습니다.</source>
        <translation>回答过长，已停止。</translation>
    </message>
    <message>
        <source>%1 사용량 한도를 넘었습니다. 잠시 후 다시 시도하거나 요금제·결제 설정을 확인하세요.</source>
        <translation>已超出 %1 的用量上限。请稍后重试，或检查套餐和付款设置。</translation>
    </message>
    <message>
        <source>%1 서버가 지금 붐빕니다. 잠시 후 다시 시도하세요.</source>
        <translation>%1 服务器当前繁忙，请稍后重试。</translation>
    </message>
    <message>
        <source>%1 API 키가 올바르지 않거나 권한이 없습니다. AI 설정에서 키를 확인하세요.
(%2)</source>
        <translation>%1 的 API 密钥无效或没有权限。请在 AI 设置中检查密钥。
(%2)</translation>
    </message>
    <message>
        <source>%1 오류 (%2): %3</source>
        <translation>%1 错误 (%2)：%3</translation>
    </message>
    <message>
        <source>%1 오류 (%2)</source>
        <translation>%1 错误 (%2)</translation>
    </message>
    <message>
        <source>%1 서버 오류 (%2), 잠시 후 다시 묻는 중… (%3/2)</source>
        <translation>%1 服务器错误 (%2)，稍后重试… (%3/2)</translation>
    </message>
    <message>
        <source>답이 길어 서비스가 여기서 끊었습니다.</source>
        <translation>回答过长，服务在此处截断了。</translation>
    </message>
    <message>
        <source>답의 일부를 읽지 못해 빠진 내용이 있을 수 있습니다.</source>
        <translation>部分回复无法读取，可能缺少一些内容。</translation>
    </message>
    <message>
        <source>%1에 연결하지 못했습니다. 프로그램이 켜져 있는지 확인하세요.</source>
        <translation>无法连接到 %1。请确认程序已启动。</translation>
    </message>
    <message>
        <source>빈 답이 왔습니다. 다른 모델을 골라 보세요.</source>
        <translation>收到了空回答。请尝试选择其他模型。</translation>
    </message>
    <message>
        <source>답이 중간에 끊겼습니다.</source>
        <translation>回答中途中断了。</translation>
    </message>
    <message>
        <source>%1 서버가 붐벼서 잠시 후 다시 묻는 중… (%2/2)</source>
        <translation>%1 服务器繁忙，稍后重试… (%2/2)</translation>
    </message>
    <message>
        <source>%1 모델을 더 이상 쓸 수 없어 새 모델을 찾는 중…</source>
        <translation>模型 %1 已不可用，正在查找新模型…</translation>
    </message>
    <message>
        <source>%1 모델로 바꿔 다시 묻는 중…</source>
        <translation>已切换到 %1，正在重新提问…</translation>
    </message>
    <message>
        <source>%1이(가) 실행 중이 아닙니다. 프로그램을 켠 뒤 다시 시도하세요.</source>
        <translation>%1 未在运行。请启动程序后重试。</translation>
    </message>
    <message>
        <source>사용할 수 있는 모델이 없습니다.</source>
        <translation>没有可用的模型。</translation>
    </message>
    <message>
        <source>API 키를 먼저 넣어 주세요.</source>
        <translation>请先输入 API 密钥。</translation>
    </message>
    <message numerus="yes">
        <source>연결됐습니다 · 모델 %n개</source>
        <translation>
            <numerusform>已连接 · %n 个模型</numerusform>
        </translation>
    </message>
    <message>
        <source>문서가 닫혔습니다.</source>
        <translation>文档已关闭。</translation>
    </message>
    <message>
        <source>스캔 문서라 글자를 읽는 중… %1/%2</source>
        <translation>扫描文档，正在识别文字… %1/%2</translation>
    </message>
    <message>
        <source>문서에서 읽을 글자를 찾지 못했습니다.</source>
        <translation>文档中没有找到可读取的文字。</translation>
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
        <translation>Ollama（本机）</translation>
    </message>
    <message>
        <source>LM Studio (내 PC)</source>
        <translation>LM Studio（本机）</translation>
    </message>
    <message>
        <source>OpenAI 호환 서버</source>
        <translation>OpenAI 兼容服务器</translation>
    </message>
    <message>
        <source>API 키는 https 주소로만 보냅니다: %1</source>
        <translation>API 密钥只会发送到 https 地址：%1</translation>
    </message>
    <message>
        <source>AI 설정에서 서비스와 모델(클라우드는 API 키도)을 먼저 정해 주세요.</source>
        <translation>请先在 AI 设置中选择服务和模型（云服务还需 API 密钥）。</translation>
    </message>
    <message>
        <source>문서를 읽는 중…</source>
        <translation>正在读取文档…</translation>
    </message>
    <message>
        <source>%1쪽 중 관련된 %2쪽을 보내는 중…</source>
        <translation>正在发送 %1 页中相关的 %2 页…</translation>
    </message>
    <message>
        <source>%1에 묻는 중…</source>
        <translation>正在询问 %1…</translation>
    </message>
</context>
<context>
    <name>AiSettingsDialog</name>
    <message>
        <source>키를 저장하지 못했습니다: %1</source>
        <translation>无法保存密钥：%1</translation>
    </message>
    <message>
        <source>AI 설정</source>
        <translation>AI 设置</translation>
    </message>
    <message>
        <source>쓸 AI 서비스를 고르세요. 클라우드 서비스는 본인의 API 키로 연결되고, 키는 이 PC에 암호화해 저장합니다.</source>
        <translation>请选择要使用的 AI 服务。云服务使用您自己的 API 密钥连接，密钥加密保存在这台电脑上。</translation>
    </message>
    <message numerus="yes">
        <source>모델 %n개를 불러왔습니다</source>
        <translation>
            <numerusform>已载入 %n 个模型</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 연결됨 · %2</source>
        <translation>已连接 %1 · %2</translation>
    </message>
    <message>
        <source>● 실행 중 · 내 PC</source>
        <translation>● 正在运行 · 本机</translation>
    </message>
    <message>
        <source>내 PC에서 처리</source>
        <translation>在本机处理</translation>
    </message>
    <message>
        <source>● 키 저장됨</source>
        <translation>● 已保存密钥</translation>
    </message>
    <message>
        <source>API 키 필요</source>
        <translation>需要 API 密钥</translation>
    </message>
    <message>
        <source>직접 주소 입력</source>
        <translation>直接输入地址</translation>
    </message>
    <message>
        <source>API 키</source>
        <translation>API 密钥</translation>
    </message>
    <message>
        <source>저장됨 · 바꾸려면 새 키를 붙여 넣으세요</source>
        <translation>已保存 · 粘贴新密钥即可替换</translation>
    </message>
    <message>
        <source>키를 붙여 넣으세요</source>
        <translation>请粘贴密钥</translation>
    </message>
    <message>
        <source>키 발급</source>
        <translation>获取密钥</translation>
    </message>
    <message>
        <source>지우기</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>모델</source>
        <translation>模型</translation>
    </message>
    <message>
        <source>모델 이름</source>
        <translation>模型名称</translation>
    </message>
    <message>
        <source>목록에서 고르기</source>
        <translation>从列表中选择</translation>
    </message>
    <message>
        <source>모델 목록을 불러오는 중…</source>
        <translation>正在载入模型列表…</translation>
    </message>
    <message>
        <source>기본은 빠르고 요금이 싼 모델입니다(요약·질문에 충분). 더 어려운 문서는 목록에서 상위 모델을 고르세요.</source>
        <translation>默认是快速且费用低的模型（足以用于摘要和提问）。较难的文档请从列表中选择更强的模型。</translation>
    </message>
    <message>
        <source>서버 주소</source>
        <translation>服务器地址</translation>
    </message>
    <message>
        <source>연결 확인</source>
        <translation>测试连接</translation>
    </message>
    <message>
        <source>확인하는 중…</source>
        <translation>正在检查…</translation>
    </message>
    <message>
        <source>클라우드로 보낼 때 개인정보(주민번호·전화·계좌 등) 가리기</source>
        <translation>发送到云端时遮盖个人信息（身份证号、电话、账户等）</translation>
    </message>
    <message>
        <source>내 PC에서 실행되는 모델이라 문서가 밖으로 나가지 않습니다. %1을(를) 설치하고 모델을 받아 두세요.</source>
        <translation>模型在本机运行，文档不会离开这台电脑。请安装 %1 并下载模型。</translation>
    </message>
    <message>
        <source>질문할 때만 필요한 쪽의 글자를 보냅니다. 처음 보낼 때 한 번 더 확인합니다.</source>
        <translation>仅在提问时发送相关页面的文字。首次发送时会再次确认。</translation>
    </message>
    <message>
        <source>%1 받기</source>
        <translation>获取 %1</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>AI 설정을 저장했습니다</source>
        <translation>已保存 AI 设置</translation>
    </message>
</context>
<context>
    <name>AiPanel</name>
    <message>
        <source>문서에 적용할 작업을 준비하는 중…</source>
        <translation>正在准备要应用到文档的操作…</translation>
    </message>
    <message>
        <source>요약</source>
        <translation>摘要</translation>
    </message>
    <message>
        <source>핵심 정리</source>
        <translation>要点整理</translation>
    </message>
    <message>
        <source>이 쪽 번역 (한국어)</source>
        <translation>翻译此页（韩语）</translation>
    </message>
    <message>
        <source>이 쪽 번역 (영어)</source>
        <translation>翻译此页（英语）</translation>
    </message>
    <message>
        <source>AI가 한 변경을 되돌렸습니다</source>
        <translation>已撤销 AI 所做的更改</translation>
    </message>
    <message>
        <source>그 뒤에 문서가 바뀌어 여기서 되돌릴 수 없습니다 (Ctrl+Z로 되돌리세요)</source>
        <translation>此后文档已更改，无法在此撤销（请用 Ctrl+Z 撤销）</translation>
    </message>
    <message>
        <source>문서가 닫혀 되돌리지 않았습니다</source>
        <translation>文档已关闭，未撤销</translation>
    </message>
    <message>
        <source>답을 %1쪽 뒤에 새 쪽으로 넣었습니다</source>
        <translation>已将回答作为新页面插入到第 %1 页之后</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>%1쪽에 메모로 붙였습니다</source>
        <translation>已作为注释添加到第 %1 页</translation>
    </message>
    <message>
        <source>이 링크를 여시겠습니까?
%1</source>
        <translation>要打开此链接吗？
%1</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>열 수 없는 링크입니다: </source>
        <translation>无法打开此链接：</translation>
    </message>
    <message>
        <source>문서에 대해 무엇이든 물어보세요</source>
        <translation>关于文档，尽管提问</translation>
    </message>
    <message>
        <source>질문: &quot;해지 조건이 뭐야?&quot;, &quot;납부 기한과 금액만 알려줘&quot;
작업: &quot;요약을 맨 앞 쪽에 넣어줘&quot;, &quot;해지 조건에 형광펜 쳐줘&quot;, &quot;답장 초안 써서 새 쪽으로 넣어줘&quot;</source>
        <translation>提问: &quot;解约条件是什么？&quot;, &quot;只告诉我付款期限和金额&quot;
操作: &quot;把摘要放在第一页&quot;, &quot;把解约条件标上荧光笔&quot;, &quot;写一份回复草稿放到新页面&quot;</translation>
    </message>
    <message>
        <source>AI 서비스 연결하기</source>
        <translation>连接 AI 服务</translation>
    </message>
    <message>
        <source>질문하거나 일을 시키세요 (Enter 보내기, Shift+Enter 줄바꿈)</source>
        <translation>提问或布置任务（Enter 发送，Shift+Enter 换行）</translation>
    </message>
    <message>
        <source>문서를 먼저 여세요</source>
        <translation>请先打开文档</translation>
    </message>
    <message>
        <source>AI에게 보낼 질문</source>
        <translation>发给 AI 的问题</translation>
    </message>
    <message>
        <source>멈추기</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>보내기</source>
        <translation>发送</translation>
    </message>
</context>
<context>
    <name>AiText</name>
    <message>
        <source>%1쪽</source>
        <translation>第 %1 页</translation>
    </message>
    <message>
        <source>현재 쪽 뒤</source>
        <translation>当前页之后</translation>
    </message>
    <message>
        <source>맨 앞</source>
        <translation>最前面</translation>
    </message>
    <message>
        <source>%1쪽 뒤</source>
        <translation>第 %1 页之后</translation>
    </message>
    <message>
        <source>제목 &apos;%1&apos;</source>
        <translation>标题“%1”</translation>
    </message>
    <message>
        <source>작성자 &apos;%1&apos;</source>
        <translation>作者“%1”</translation>
    </message>
    <message>
        <source>주제 &apos;%1&apos;</source>
        <translation>主题“%1”</translation>
    </message>
    <message>
        <source>키워드 &apos;%1&apos;</source>
        <translation>关键词“%1”</translation>
    </message>
    <message>
        <source>새 쪽에 쓰기 (%1): %2</source>
        <translation>写在新页面上（%1）：%2</translation>
    </message>
    <message>
        <source>%1쪽에 글자 넣기: %2</source>
        <translation>在第 %1 页添加文字：%2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; → &apos;%2&apos; (문서 전체)</source>
        <translation>“%1”→“%2”（整个文档）</translation>
    </message>
    <message>
        <source>형광펜: %1</source>
        <translation>高亮：%1</translation>
    </message>
    <message>
        <source>%1쪽 형광펜: %2</source>
        <translation>第 %1 页高亮：%2</translation>
    </message>
    <message>
        <source>%1 (모든 곳)</source>
        <translation>%1（所有位置）</translation>
    </message>
    <message>
        <source>%1쪽 메모: %2</source>
        <translation>第 %1 页便笺：%2</translation>
    </message>
    <message>
        <source>양식 &apos;%1&apos; ← %2</source>
        <translation>表单字段“%1”← %2</translation>
    </message>
    <message>
        <source>책갈피 &apos;%1&apos; (%2쪽)</source>
        <translation>书签“%1”（第 %2 页）</translation>
    </message>
    <message>
        <source>문서 정보 바꾸기: %1</source>
        <translation>更改文档属性：%1</translation>
    </message>
    <message>
        <source>메모: %1</source>
        <translation>便笺：%1</translation>
    </message>
    <message>
        <source>선택한 글자 설명</source>
        <translation>解释所选文字</translation>
    </message>
    <message>
        <source>선택한 글자 요약</source>
        <translation>总结所选文字</translation>
    </message>
    <message>
        <source>선택한 글자 번역 (영어)</source>
        <translation>翻译所选文字（英语）</translation>
    </message>
    <message>
        <source>선택한 글자 번역 (한국어)</source>
        <translation>翻译所选文字（韩语）</translation>
    </message>
</context>
<context>
    <name>AiActionCard</name>
    <message numerus="yes">
        <source>문서에 적용할 작업 %n개</source>
        <translation>
            <numerusform>要应用到文档的操作 %n 项</numerusform>
        </translation>
    </message>
    <message>
        <source>문서에 적용</source>
        <translation>应用到文档</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>적용됨</source>
        <translation>已应用</translation>
    </message>
    <message>
        <source>PDF 문서에서만 적용할 수 있습니다</source>
        <translation>只能应用于 PDF 文档</translation>
    </message>
</context>
<context>
    <name>AiConsentDialog</name>
    <message>
        <source>%1(으)로 문서 내용을 보낼까요?</source>
        <translation>要将文档内容发送到 %1 吗？</translation>
    </message>
    <message>
        <source>답을 만들려면 이 문서의 글자를 인터넷을 통해 AI 서비스로 보내야 합니다. 서비스의 개인정보 정책이 적용됩니다.</source>
        <translation>要生成回答，需要通过互联网将此文档的文字发送到 AI 服务。适用该服务的隐私政策。</translation>
    </message>
    <message>
        <source>주민번호·전화번호·계좌 등 개인정보는 가리고 보내기</source>
        <translation>发送前遮盖身份证号、电话号码、账号等个人信息</translation>
    </message>
    <message>
        <source>문서를 PC 밖으로 보내고 싶지 않다면 AI 설정에서 Ollama나 LM Studio(내 PC에서 실행)를 고르세요.</source>
        <translation>如果不想让文档离开本机，请在 AI 设置中选择 Ollama 或 LM Studio（在本机运行）。</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>이 문서는 보내기</source>
        <translation>发送此文档</translation>
    </message>
</context>
<context>
    <name>AiMessageRow</name>
    <message>
        <source>생각하는 중…</source>
        <translation>思考中…</translation>
    </message>
    <message>
        <source>복사</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>답을 복사했습니다</source>
        <translation>已复制回答</translation>
    </message>
    <message>
        <source>현재 쪽에 메모로 붙이기</source>
        <translation>作为注释添加到当前页</translation>
    </message>
    <message>
        <source>이 답을 문서에 새 쪽으로 넣기</source>
        <translation>将此回答作为新页面插入文档</translation>
    </message>
    <message>
        <source>다른 답 받기</source>
        <translation>换一个回答</translation>
    </message>
    <message>
        <source>다시 시도</source>
        <translation>重试</translation>
    </message>
</context>
<context>
    <name>AiPanelHeader</name>
    <message>
        <source>AI 도우미</source>
        <translation>AI 助手</translation>
    </message>
    <message>
        <source>대화 지우기</source>
        <translation>清除对话</translation>
    </message>
    <message>
        <source>AI 설정</source>
        <translation>AI 设置</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>AI 서비스를 연결하세요</source>
        <translation>请连接 AI 服务</translation>
    </message>
    <message>
        <source>내 PC에서 처리</source>
        <translation>在本机处理</translation>
    </message>
    <message>
        <source>개인정보 가림</source>
        <translation>已遮盖个人信息</translation>
    </message>
</context>
</TS>
