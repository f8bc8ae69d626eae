% Matches two pictures, rebuilds the first from the second, and writes build/demo.png: a, b, the
% field and the rebuilt a, from left to right. Run it as  ./dev demo [FILE_A FILE_B]
1;

function stop(varargin)
  fprintf(stderr, 'demo: %s\n', sprintf(varargin{:}));
  exit(1);
end

% Any picture that Octave can read, as H x W x 3 bytes.
function image = read_picture(file)
  if ~isfile(file)
    stop('there is no file %s', file);
  end
  try
    evalc('[image, palette] = imread(file);');  % keeps the reader's warnings out of sight
  catch
    stop('%s is not a picture that Octave can read', file);
  end
  if ~isempty(palette)
    image = ind2rgb(uint16(image), palette);
  end
  image = im2double(image(:, :, :, 1));
  if size(image, 3) < 3
    image = repmat(image(:, :, 1), 1, 1, 3);
  end
  image = uint8(255 * image(:, :, 1:3));
end

% A landscape, slid sideways by `pan`, with a patterned ball at each [x y] of `centres`.
function image = landscape(pan, centres)
  [x, y] = meshgrid(1:300, 1:240);
  colour = @(r, g, b) cat(3, r, g, b);
  paint = @(image, where, with) image .* ~where + with .* where;
  u = x + pan;
  image = colour(0.35, 0.6, 0.95) + colour(0.45, 0.3, 0.05) .* y / 170 + ...
          0.04 * sin(u / 31 + 2 * sin(y / 13)) + 0.02 * sin(u / 7 + y / 5);
  hills = y > 165 + 14 * sin(u / 37) + 6 * sin(u / 13);
  grass = 1 + 0.2 * sin(u / 5 + 3 * sin(y / 4 + u / 43)) + (y - 190) / 200;
  image = paint(image, hills, colour(0.25, 0.55, 0.2) .* grass);
  tints = {colour(0.95, 0.25, 0.2), colour(1, 0.8, 0.15), colour(0.6, 0.3, 0.85)};
  for i = 1:rows(centres)
    dx = x - centres(i, 1);
    dy = y - centres(i, 2);
    marks = {sin(hypot(dx, dy) / 1.8), sin(7 * atan2(dy, dx)), sin(dx / 3) .* sin(dy / 3)};
    shade = 0.85 + 0.15 * sign(marks{i}) - (dx + 2 * dy) / 400;
    image = paint(image, hypot(dx, dy) < 36, tints{i} .* shade);
  end
  image = uint8(255 * (image + 0.004 * randn(size(image))));
end

% Hue shows the direction from each patch to its match, and strength the distance.
function image = field_colours(ann, patch_w)
  ann = double(ann(1:end-patch_w+1, 1:end-patch_w+1, :));
  [x, y] = meshgrid(0:columns(ann)-1, 0:rows(ann)-1);
  move = complex(ann(:, :, 1) - x, ann(:, :, 2) - y);
  strength = sqrt(min(abs(move) / max(quantile(abs(move(:)), 0.9), 1), 1));
  image = uint8(255 * hsv2rgb(cat(3, mod(angle(move) / (2 * pi), 1), strength, ones(size(x)))));
end

function sheet = side_by_side(images)
  gap = 8;
  width = sum(cellfun(@columns, images) + gap) - gap;
  sheet = repmat(uint8(255), max(cellfun(@rows, images)), width, 3);
  left = 0;
  for image = images
    sheet(1:rows(image{1}), left + (1:columns(image{1})), :) = image{1};
    left += columns(image{1}) + gap;
  end
end

build = fullfile(fileparts(fileparts(mfilename('fullpath'))), 'build');
addpath(fullfile(build, 'toolbox'));

files = argv();
if isempty(files)
  randn('state', 1);
  a = landscape(0, [60 70; 155 130; 240 60]);
  b = landscape(25, [225 150; 160 50; 60 120]);
elseif numel(files) == 2
  a = read_picture(files{1});
  b = read_picture(files{2});
else
  stop('give two picture files, or none');
end

patch_w = 7;
try
  tic;
  ann = fieldmatch(a, b, 'cputiled', patch_w, [], [], [], [], [], min(nproc(), 8));
  printf('fieldmatch: %dx%d into %dx%d in %.0f ms\n', ...
         columns(a), rows(a), columns(b), rows(b), 1000 * toc);
  tic;
  rebuilt = fieldblend(b, ann, [], [], patch_w);
  printf('fieldblend: %.0f ms\n', 1000 * toc);
catch problem
  stop('%s', problem.message);
end
printf('error of the rebuilt a: %.1f of 255 (root mean square)\n', ...
       sqrt(mean((double(rebuilt(:)) - double(a(:))) .^ 2)));

picture = fullfile(build, 'demo.png');
imwrite(side_by_side({a, b, field_colours(ann, patch_w), rebuilt}), picture);
printf('wrote %s: a, b, the field, and a rebuilt from the patches of b\n', picture);
