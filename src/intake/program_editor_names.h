#pragma once

// The program editor's object names, as its layout draws them; the editor and its tests name
// its controls by these alone.
namespace corvella::intake::programEditorName {
constexpr auto window = "程序编辑窗口";
constexpr auto nameLabel = "标签3";
constexpr auto nameBox = "编辑框_程序名称";
constexpr auto categoryLabel = "标签6";
constexpr auto categoryBox = "组合框_分类";
constexpr auto pathLabel = "标签4";
constexpr auto pathBox = "编辑框_程序路径";
constexpr auto iconPathLabel = "标签5";
constexpr auto iconPathBox = "编辑框_图标路径";
constexpr auto iconPicture = "图片框";
constexpr auto confirmButton = "按钮_添加";
constexpr auto cancelButton = "按钮_取消";
} // namespace corvella::intake::programEditorName
