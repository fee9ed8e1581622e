// The three renderers and their frames.
#ifndef REDUDUV_RENDER_VISUALIZE_H
#define REDUDUV_RENDER_VISUALIZE_H

void Visualize_20D();
void Draw2DBB(int color);
void Visualize_25D();
void Visualize_30D();
void Draw3DBB(int color);

// Code (2 or 3) of the last 2.5D fallback message logged; -1 at start.
extern int last_log;

#endif
