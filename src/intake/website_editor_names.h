#pragma once

// The website editor's object names, as its layout draws them; the editor and its tests name
// its controls by these alone.
namespace corvella::intake::websiteEditorName {
constexpr auto window = "网站编辑窗口";
constexpr auto nameLabel = "标签3";
constexpr auto nameBox = "编辑框_网站名称";
constexpr auto categoryLabel = "标签6";
constexpr auto categoryBox = "组合框_分类";
constexpr auto addressLabel = "标签4";
constexpr auto addressBox = "编辑框_网站地址";
constexpr auto cancelButton = "按钮_取消";
constexpr auto confirmButton = "按钮_添加";
} // namespace corvella::intake::websiteEditorName
