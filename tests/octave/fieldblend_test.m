function fieldblend_test()
  run_tests(localfunctions());
end

function image = blend(varargin)
  image = with_options('fieldblend', varargin{:});
end

function test_every_option_reaches_the_vote()
  [x, y] = meshgrid(0:39, 0:29);
  [u, v] = meshgrid(0:35, 0:32);
  ann = int32(cat(3, mod(3 * x + y, 30), mod(x + 2 * y, 27), x));
  as_mask = @(set) uint8(cat(3, set, 0 * set, 0 * set));
  masked = {'amask', as_mask(x < 3 | (x >= 10 & x < 18 & y >= 8 & y < 14)), ...
            'ainit', pattern(30, 40, 1)};
  everything = [masked, {'bnn', int32(cat(3, mod(u + 5 * v, 34), mod(2 * u + v, 24), u)), ...
                         'bmask', as_mask(mod(u + v, 5) == 0), 'bweight', 1 + mod(u, 3), ...
                         'aweight', uint8(cat(3, mod(x + y, 4), x, y)), ...
                         'coherence_weight', 816, 'completeness_weight', 1620}];
  known = {
    [154058 153414 152142], {}
    [151860 151866 151031], [masked, {'algorithm', 'cputiled'}]
    [153073 152879 150811], everything
    [153073 152879 150811], [everything, {'algorithm', 'gpucpu'}]
    [152995 153391 151478], [everything, {'algorithm', 'cputiled'}]
  };
  for row = known'
    image = blend(pattern(33, 36, 2), ann, row{2}{:});
    assert(squeeze(sum(sum(double(image))))', row{1});
  end
end

function test_float_images_are_clamped_scaled_and_truncated()
  values = [0 0.5 0.999 1 1.5 -1 NaN Inf];
  for class = {'single', 'double'}
    b = repmat(cast(values, class{1}), 1, 1, 3);
    assert(blend(b, shift_field(1, 8, 0, 0), 'patch_w', 1.9), repmat(uint8([0 127 254 255 255 0 0 255]), 1, 1, 3));
  end
end

function test_matches_outside_b_are_clamped()
  b = noise(10, 20, 3);
  assert(blend(b, shift_field(7, 7, 14, -3)), b(1:7, 14:20, :));
end

function test_negative_weights_stay_within_their_channel()
  b = zeros(2, 4, 3, 'uint8');
  b(:, 1:2, 1) = 200;
  b(:, 3:4, 2) = 200;
  ann = shift_field(2, 3, 0, 0);
  ann(1, 2, 1) = 2;
  image = blend(b, ann, 'patch_w', 2, 'aweight', [0 0 0; 0 2 -1]);
  assert(image(1, 2, :)(:)', uint8([255 0 0]));
end

function test_inputs_need_cover_only_what_the_vote_reads()
  b = noise(12, 14, 3);
  ann = shift_field(12, 14, 0, 0);
  tiny = ones(1, 1, 3);
  assert(blend(b, ann, 'bmask', tiny, 'bweight', 1, 'ainit', tiny), b);
  assert(blend(b, ann, 'bnn', ann, 'bmask', zeros(6, 8, 3), 'bweight', ones(9, 11), 'aweight', ones(9, 11)), b);
  assert(blend(b, ann, 'bnn', ann(1:7, 1:7, :), 'bweight', ones(4), 'aweight', ones(50)), b);

  corner = zeros(12, 14, 3);
  corner(1, 1, 2) = 1;
  expected = b;
  expected(1, 1, :) = 255;
  assert(blend(b, ann, 'amask', corner, 'ainit', tiny), expected);
  assert(blend(b, ann, 'amask', ones(20, 20, 3), 'aweight', 1, 'ainit', ones(20, 20, 3)), 0 * b + 255);
  assert(blend(b, ann, 'bnn', ann, 'algorithm', 'cputiled', 'amask', 1 + b, 'bweight', 1), 0 * b);

  % Without bnn no position of a is packed.
  assert(size(blend(b, zeros(7, 5000, 3, 'int32'))), [7 5000 3]);
end
