% FIELDMATCH  Find, for every patch of one image, a similar patch of another.
%
%   ann = fieldmatch(a, b)
%   ann = fieldmatch(a, b, algorithm, patch_w, nn_iters, rs_max, rs_min, ...
%                    rs_ratio, rs_iters, cores, win_size, ann2, ...
%                    ann_window, awinsize)
%
%   a and b are H x W x 3 images: uint8, or single or double from 0 to 1.
%   Their sizes may differ. Give a grey image as repmat(grey, 1, 1, 3). A patch
%   is named by its top-left corner.
%
%   ann is int32, with a's height and width and three planes: the x (column)
%   and y (row) of each patch's match in b, and the sum of their squared
%   differences on a scale of 0 to 255. Coordinates are 0-BASED: the patch at
%   a(r, c) matches the one at b(ann(r,c,2) + 1, ann(r,c,1) + 1). The last
%   patch_w - 1 rows and columns hold no match, but 0, 0 and intmax. A call
%   without an output returns nothing.
%
%   Options, with their defaults. [] keeps a default.
%     algorithm   'cpu'  'cpu' searches on one thread, 'cputiled' in several
%                        bands of rows. 'gpucpu' is jump flooding; despite
%                        its name it runs on the processor, and it doesn't
%                        keep to windows.
%     patch_w     7      Width and height of a patch, 1 to 16.
%     nn_iters    5      Number of passes. Keep it and rs_iters modest: a call
%                        can't be interrupted.
%     rs_max      Inf    Largest radius of the random search; 0 for none.
%     rs_min      1      Smallest radius, at least 1.
%     rs_ratio    0.5    Factor from one radius to the next, below 1.
%     rs_iters    1      Samples per radius. With three channels, a fraction
%                        below about 0.73 adds none.
%     cores       2      Number of bands, 1 to 1024, and of threads, up to one
%                        per processor. After the first call of fieldblend,
%                        'gpucpu' uses 2 threads until cores changes.
%     win_size    none   Size of a search window, or [height width], centred
%                        on each position scaled from a to b. A small window
%                        alone can leave matches outside it (at size 15, from
%                        none between a photograph and itself to 42% between
%                        two different ones); ann_window prevents that.
%     ann2        none   A second field of ann's size. Its matches are taken
%                        where they are closer, in a window or not, and the
%                        result is refined.
%     ann_window  none   A field of ann's size with the centre of each window.
%                        Needs win_size or awinsize.
%     awinsize    none   int32 window sizes for each position of a: H x W, or
%                        H x W x 2 with the widths first.
%
%   Images with 2 channels, or 4 or more, are matched pixel by pixel, each pixel
%   a vector of unscaled values. Both must be uint8, or both single or double;
%   the latter return no distances, but zeros. Every pixel gets a match. 'cpu'
%   then acts as 'cputiled', 'gpucpu' is refused, and win_size alone sets the
%   windows: ann_window and awinsize are ignored with it and refused without.
%   Pass patch_w 1: with more, the last patch_w - 1 rows and columns start at
%   (0, 0) and ann2 is kept that far from b's edges.
%
%   The search is random, so repeated calls differ until the module is
%   cleared: "clear fieldmatch" starts the same sequence again. (For vectors it
%   doesn't, since they also draw on the process's C generator.)
%
%   b may be up to 4095 + patch_w pixels wide, or 4096 for vectors.
%
%   Example:
%     b = uint8(255 * rand(60, 80, 3));
%     a = b(11:50, 21:70, :);
%     ann = fieldmatch(a, b);
%     squeeze(ann(1, 1, :))'    % 20 10 0
%
%   See also FIELDBLEND.
