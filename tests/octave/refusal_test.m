function refusal_test()
  run_tests(localfunctions());
end

% Each row is a message and the arguments that provoke it. After each, the module still works.
function expect_refusals(module, rows)
  b = noise(8, 8, 3);
  for row = rows'
    try
      with_options(module, row{2}{:});
      message = 'no error';
    catch problem
      message = problem.message;
    end
    assert(strtrim(message), strtrim([module ': ' row{1}]));
    assert(fieldblend(b, fieldmatch(b, b, [], 8), [], [], 8), b);
  end
end

function test_too_few_arguments()
  fail('fieldmatch(1)', 'fieldmatch called with < 2 input arguments');
  fail('fieldblend()', 'fieldblend called with < 2 input arguments');
end

function test_fieldmatch_reports_classes_and_shapes_first()
  a = noise(9, 10, 3);
  v = noise(9, 10, 5);
  f = shift_field(9, 10, 0, 0);
  late = {'patch_w', NaN, 'nn_iters', {1}, 'cores', sparse(1), 'rs_iters', 1i};
  expect_refusals('fieldmatch', {
    'dims != 3', {a(:, :, 1), a}
    'dims != 3', {a, []}
    '3rd dimension not same size', {a, v}
    'input not uint8, single, or double', {v, double(v)}
    'bitmap not uint8, single, or double', {a, int16(a), 'algorithm', 'none'}
    'Unknown algorithm', {complex(double(a)), a, 'algorithm', 'CPU', 'win_size', 'x'}
    'Unknown algorithm', {a, a, 'algorithm', "cpu\0"}
    "\nwin_size should be of type double.", {a, a, late{:}, 'win_size', int32(5)}
    "\nwin_size should be a scalar for square window or [h w] for a rectangular one.", {a, a, 'win_size', 1:3}
    'field dims != 3 (9x10 2d array where nn field expected)', {a, a, 'ann2', f(:, :, 1)}
    'field dims != 3 (4 dimension array where nn field expected)', {a, a, 'ann2', cat(4, f, f)}
    'field channels != 3', {a, a, 'ann_window', f(:, :, 1:2)}
    'field is not int32', {a, a, late{:}, 'ann2', double(f)}
    'winsize field dims=3 (a [9x10] or [9x10x2] field of window size is expected)', {a, a, 'awinsize', f}
    'winsize field dims=2 (a [9x10] or [9x10x2] field of window size is expected)', {a, a, 'awinsize', f(:, :, 1)'}
    'winsize field is not int32', {a, a, 'awinsize', ones(9, 10)}
    "\nUsing ann_window - either awinsize or win_size should be defined.\n", {a, a, late{:}, 'ann_window', f}
  });
end

function test_fieldmatch_refuses_what_would_end_hang_or_corrupt_the_host()
  a = noise(9, 10, 3);
  v = noise(9, 10, 5);
  f = shift_field(9, 10, 0, 0);
  sizes = @(w, h) repmat(int32(cat(3, w, h)), 9, 10);
  packing = '; a field holds at most x = 4095, y = 524287';
  window = '; a width must be 0 to 4095 and a height 0 to 524287';
  long = zeros(1, 1, 33026, 'uint8');
  expect_refusals('fieldmatch', {
    'Patch size unsupported: 17', {a, a, 'patch_w', 17}
    'Patch size unsupported: -2147483648', {a, a, 'patch_w', -Inf, 'ann2', f}
    'vec_nn: algorithm 6 unsupported', {v, v, 'algorithm', 'gpucpu'}
    'a is 6x10; it must be at least as large as a patch (7x7)', {a(1:6, :, :), a}
    'b is 9x0; it must be at least as large as a patch (7x7)', {a, a(:, [], :)}
    'b is 0x10x5; it must not be empty', {v, v([], :, :)}
    'patch_w is 0; it must be at least 1', {v, v, 'patch_w', 0.5}
    'a and b have 33026 channels; uint8 images may have at most 33025', {long, long}
    'an array has a dimension of 1000000000; it must be below 16777216', {zeros(1e9, 0, 3), a}
    ['b has positions up to x = 4096, y = 0' packing], {a, zeros(7, 4103, 3)}
    ['b has positions up to x = 0, y = 524288' packing], {v, zeros(524289, 1, 5, 'uint8')}
    'ann2 is 8x10; it must have the size of a (9x10)', {v, v, 'ann2', f(1:8, :, :)}
    'ann_window is 9x20; it must have the size of a (9x10)', {a, a, 'win_size', 3, 'ann_window', [f f]}
    ['awinsize holds a window 4096 wide and 1 high' window], {a, a, 'awinsize', sizes(4096, 1)}
    ['awinsize holds a window 1 wide and -1 high' window], {a, a, 'awinsize', sizes(1, -1)}
    ['awinsize holds a window 1 wide and 524288 high' window], {a, a, 'awinsize', sizes(1, 524288)}
    'awinsize applies to three-channel images only; other images need a finite win_size', {v, v, 'awinsize', sizes(3, 3)}
    'rs_min is 0; it must be at least 1', {a, a, 'rs_min', 0, 'rs_max', 0}
    'rs_min is -1; it must be at least 1', {v, v, 'rs_min', -1}
    'rs_ratio is 1; it must be below 1', {a, a, 'rs_ratio', 1, 'nn_iters', 0, 'ann2', f}
    'rs_ratio is nan; it must be below 1', {a, a, 'rs_ratio', NaN, 'algorithm', 'gpucpu'}
    'rs_iters is inf; it must be finite', {a, a, 'rs_iters', Inf}
    'cores is 0; it must be 1 to 1024', {a, a, 'cores', 0}
    'cores is 1025; it must be 1 to 1024', {v, v, 'cores', 1025}
    'b is complex; it must be real', {a, double(a) * 1i}
    'win_size is sparse; it must be a full array', {a, a, 'win_size', sparse([0 3])}
    'win_size is NaN; it must be a number', {a, a, 'win_size', [3 NaN]}
    'nn_iters is NaN; it must be a number', {a, a, 'nn_iters', NaN}
    'rs_ratio is of class cell; it must be a number', {a, a, 'rs_ratio', {0.5}}
    'cores is of class struct; it must be a number', {a, a, 'cores', struct('n', 2)}
    'rs_max is of class function_handle; it must be a number', {a, a, 'rs_max', @sin}
  });
end

function test_fieldblend_reports_classes_and_shapes_first()
  b = noise(9, 10, 3);
  f = shift_field(9, 10, 0, 0);
  expect_refusals('fieldblend', {
    'dims != 3', {[], f}
    'color channels != 3', {b, double(f), 'bmask', b(:, :, 1:2)}
    'bitmap not uint8, single, or double', {b, f, 'amask', b > 0}
    'Unknown algorithm', {b, f, 'algorithm', 8, 'bmask', 1}
    "float bitmap doesn't have 2 dims or 3 dims with 3 channels", {b, f, 'bweight', b(:, :, 1:2)}
    'float bitmap not uint8 or double', {b, f, 'aweight', single(b)}
    'field dims != 3 (0x0 2d array where nn field expected)', {b, [], 'bnn', double(f)}
    'field is not int32', {b, f, 'bnn', double(f), 'patch_w', 0, 'aweight', speye(9)}
  });
end

function test_fieldblend_refuses_what_would_end_or_corrupt_the_host()
  b = noise(9, 10, 3);
  f = shift_field(9, 10, 0, 0);
  too_wide = ' has positions up to x = 4096, y = 0; a field holds at most x = 4095, y = 524287';
  expect_refusals('fieldblend', {
    'Patch size unsupported: 0', {b, f, 'patch_w', -0.5}
    'box out of range 0 0 5 3 (0 0 4 3)', {b, f, 'amask', zeros(9, 11, 3)}
    'b is 6x10; it must be at least as large as a patch (7x7)', {b(1:6, :, :), f}
    'ann is 9x6; it must be at least as large as a patch (7x7)', {b, f(:, 1:6, :)}
    'bnn is 9x6; it must be at least as large as a patch (7x7)', {b, f, 'bnn', f(:, 1:6, :)}
    'bnn is 18x10; it must not be larger than b (9x10)', {b, f, 'bnn', [f; f]}
    ['b' too_wide], {zeros(7, 4103, 3), f}
    ['ann' too_wide], {b, zeros(7, 4103, 3, 'int32'), 'bnn', f}
    'bmask is 3x3; the vote reads it in an area of 3x4', {b, f, 'bnn', f, 'bmask', zeros(3, 3, 3)}
    'bweight is 5x7; the vote reads it in an area of 6x7', {b, f, 'bnn', f, 'bweight', ones(5, 7)}
    'bweight is 6x6; the vote reads it in an area of 6x7', {b, f, 'bnn', f, 'bweight', ones(6), 'algorithm', 'cputiled'}
    'bweight is 1x1; the vote reads it in an area of 6x7', {b, f, 'bnn', f, 'bweight', 1, 'amask', ones(9, 10, 3), 'bmask', 0 * b}
    'aweight is 6x6; the vote reads it in an area of 6x7', {b, f, 'aweight', ones(6)}
    'ainit is 9x9; the vote reads it in an area of 9x10', {b, f, 'amask', ones(9, 10, 3), 'ainit', b(:, 1:9, :)}
    'aweight is sparse; it must be a full array', {b, f, 'aweight', speye(10)}
    'coherence_weight is complex; it must be real', {b, f, 'coherence_weight', 1i}
  });
end
