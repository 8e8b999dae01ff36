<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="ko">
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
</TS>
