// The plot frame of the master window, made ready for a new plot: the scan plot and the
// delta-d/d plot both start here.
#include "gui_toolkit/frames.h"
#include "include/services.h"
#include "include/shared.h"

void PLOT_START() {
    PLOTFRAME_t& pf = PLOTFRAME;
    FRAACT(GRAPHICS.IFRAME);
    FRACLE(GRAPHICS.IFRAME);
    FRAENQ(GRAPHICS.IFRAME, pf.XMIN, pf.YMIN, pf.XMAX, pf.YMAX);
}
