function fieldmatch_test()
  run_tests(localfunctions());
end

% A call on a freshly loaded module.
function ann = match(a, b, varargin)
  clear fieldmatch
  ann = with_options('fieldmatch', a, b, varargin{:});
end

function test_every_engine_finds_a_shifted_copy_that_blends_back_exactly()
  b = noise(70, 90, 3);
  a = b(6:65, 10:85, :);
  expected = repmat(int32(cat(3, 0, 0, intmax)), 60, 76);
  expected(1:54, 1:70, :) = shift_field(54, 70, 9, 5);
  for algorithm = {'cpu', 'cputiled', 'gpucpu'}
    ann = match(a, b, 'algorithm', algorithm{1}, 'nn_iters', 8);
    assert(ann, expected);
    assert(fieldblend(b, ann, [], algorithm{1}), a);
  end
end

function test_every_option_reaches_the_search()
  [x, y] = meshgrid(0:39, 0:29);
  field = int32(cat(3, mod(3 * x + y, 30), mod(x + 2 * y, 27), x));
  sizes = int32(cat(3, 3 + mod(x, 8), 3 + mod(y, 6)));
  known = {
    [13237 6329 184199899],   {}
    [11967 10573 1248378337], {'nn_iters', 0.9}
    [4583 1313 966228754],    {'patch_w', int8([16 1]), 'rs_max', Inf}
    [13359 6540 187661030],   {'rs_max', 9, 'rs_min', 2, 'rs_ratio', 0.7, 'rs_iters', 1.9}
    [12074 8655 309475796],   {'win_size', [7 11]}
    [11759 10541 792291776],  {'ann_window', field, 'awinsize', sizes}
    [13082 6659 194033954],   {'nn_iters', true, 'ann2', field}
    [13447 6347 181468686],   {'algorithm', 'cputiled', 'cores', 1}
    [13346 6238 182869030],   {'algorithm', 'cputiled', 'cores', 3}
    [12845 8180 325770692],   {'algorithm', 'cputiled', 'cores', 3, 'rs_max', 0}
    [13362 6236 178896415],   {'algorithm', 'gpucpu'}
  };
  for row = known'
    ann = double(match(pattern(30, 40, 1), pattern(33, 36, 2), row{2}{:}));
    ann(ann == intmax) = 0;
    assert(squeeze(sum(sum(ann)))', row{1});
  end
end

function test_square_windows_equal_their_long_forms()
  a = noise(20, 24, 3);
  b = noise(22, 21, 3);
  expected = match(a, b, 'win_size', [5 5]);
  assert(match(a, b, 'win_size', 5), expected);
  assert(match(a, b, 'awinsize', repmat(int32(5), 20, 24)), expected);
end

function test_calls_differ_until_the_module_is_cleared()
  a = noise(20, 20, 3);
  b = noise(30, 30, 3);
  first = match(a, b);
  assert(~isequal(fieldmatch(a, b), first));
  clear fieldmatch
  fieldblend(b, first);  % has a generator of its own
  assert(fieldmatch(a, b, [], [], [], [], [], [], [], [], [], [], [], [], {'ignored'}), first);
end

function test_vector_images_find_a_planted_shift()
  truth = shift_field(30, 34, 3, 2);
  for class = {'uint8', 'single', 'double'}
    for n = [2 5 128]
      % No two pixels are alike, even with two channels.
      b = noise(34, 40, n);
      order = reshape(randperm(34 * 40), 34, 40);
      b(:, :, 1:2) = 6 * cat(3, mod(order, 40), floor(order / 40));
      b = cast(b, class{1});
      a = b(3:32, 4:37, :);
      for options = {{'nn_iters', 30}, {'nn_iters', 30, 'win_size', 15}, ...
                     {'nn_iters', 0, 'patch_w', 1, 'ann2', truth}, ...
                     {'nn_iters', 0, 'patch_w', 1, 'ann2', truth, 'win_size', 1}}
        assert(match(a, b, options{1}{:}), truth);
      end
    end
  end
end

function test_only_byte_vectors_return_distances()
  a = cat(3, 1, 2);
  b = cat(3, 4, 6);
  assert(match(uint8(a), uint8(b))(:)', int32([0 0 25]));
  assert(match(single(a), b)(:)', int32([0 0 0]));
end

function test_odd_but_sound_calls_are_accepted()
  a = noise(9, 9, 3);
  v = noise(9, 9, 2);
  field = shift_field(9, 9, 0, 0);
  % No radius loop runs in these.
  match(a, a, 'rs_min', 0, 'nn_iters', 0);
  match(a, a, 'rs_min', 0, 'rs_max', -1);
  match(a, a, 'rs_min', 0, 'rs_max', 0, 'algorithm', 'cputiled');
  match(a, a, 'rs_min', 0, 'nn_iters', 1, 'algorithm', 'gpucpu');
  match(a, a, 'rs_ratio', 2, 'rs_min', 10, 'ann2', field);
  % The limits themselves.
  match(a, a, 'rs_ratio', -Inf, 'cores', 1024, 'win_size', -Inf, 'patch_w', 9);
  match(a, a, 'awinsize', repmat(int32(cat(3, 4095, 524287)), 9, 9));
  match(v, v, 'patch_w', Inf, 'ann2', field);
  assert(size(match(zeros(0, 5, 2), double(v), 'rs_min', 0)), [0 5 3]);
  assert(match(zeros(1, 1, 33025, 'uint8'), repmat(uint8(255), 1, 1, 33025))(3), int32(33025 * 255^2));
  wide = noise(7, 4102, 3);
  assert(match(wide(:, 4096:end, :), wide, 'ann2', shift_field(7, 7, 4095, 0))(1, 1, :)(:)', int32([4095 0 0]));
end

function test_the_help_texts_show_examples_that_run()
  for row = {'fieldmatch', 'ans=20100'; 'fieldblend', 'ans=1'}'
    example = regexp(evalc(['help ' row{1}]), 'Example:(.*)See also', 'tokens', 'once');
    assert(regexprep(evalc(example{1}), '\s', ''), row{2});
  end
end
