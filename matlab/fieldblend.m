% FIELDBLEND  Rebuild an image from the patches of another.
%
%   image = fieldblend(b, ann)
%   image = fieldblend(b, ann, bnn, algorithm, patch_w, bmask, bweight, ...
%                      coherence_weight, completeness_weight, amask, ...
%                      aweight, ainit)
%
%   b is an H x W x 3 image: uint8, or single or double from 0 to 1. ann is a
%   field from an image a into b, as fieldmatch returns it: int32, with the
%   0-BASED x and y of each patch's match in its first two planes. Matches
%   outside b are moved inside. The third plane and the last patch_w - 1 rows
%   and columns are not used.
%
%   Every patch of a receives the pixels of its match (a coherence vote). image
%   is the weighted mean of what each pixel received: uint8, with ann's height
%   and width and three planes. A call without an output returns nothing.
%
%   Options, with their defaults. [] keeps a default.
%     bnn        none   A field from b into a. Every patch of b then also gives
%                       its pixels to its match in a (a completeness vote).
%     algorithm  'cpu'  'cpu' and 'gpucpu' are the same here; 'cputiled' votes
%                       in two bands of rows. With amask, 'cputiled' drops the
%                       completeness votes that aim at a masked patch, and
%                       'cpu' those outside the box around the other patches.
%     patch_w    7      Width and height of a patch, 1 to 16. Pass the one that
%                       the field was made with.
%     bmask      none   An image like b. Patches at its non-zero pixels cast no
%                       completeness vote.
%     bweight    none   A matrix of b's height and width, uint8 or double. Its
%                       value at a patch's centre weighs the completeness vote.
%     coherence_weight     1   The weight of all the votes of each kind
%     completeness_weight  1   together. Used only with bnn.
%     amask      none   An image of a's size. Patches at its non-zero pixels
%                       receive no coherence vote.
%     aweight    none   Like bweight, over a, for the coherence votes.
%     ainit      none   An image of a's size for the pixels that receive no
%                       vote. Without it they are black.
%
%   Example:
%     b = uint8(255 * rand(60, 80, 3));
%     a = b(11:50, 21:70, :);
%     image = fieldblend(b, fieldmatch(a, b));
%     isequal(image, a)    % true
%
%   See also FIELDMATCH.
