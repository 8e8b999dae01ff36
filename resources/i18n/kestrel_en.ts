<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ko">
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
    <name>UpdateChecker</name>
    <message>
        <source>업데이트 정보를 읽지 못했습니다.</source>
        <translation>Couldn't read the update information.</translation>
    </message>
    <message>
        <source>업데이트 서버에 연결하지 못했습니다.</source>
        <translation>Couldn't connect to the update server.</translation>
    </message>
</context>
</TS>
