<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="ko">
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
</TS>
