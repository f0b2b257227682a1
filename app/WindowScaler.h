#pragma once

class QWidget;

// Grows a window and everything in it by a percent ("На весь Экран"): fonts, fixed widget sizes and grid
// column widths and row heights. The design values are remembered on the first call, so 100 puts them back.
namespace WindowScaler {

void apply(QWidget* root, int percent);

} // namespace WindowScaler
