function result = with_options(module, first, second, varargin)
  % Calls a module with its options given as name-value pairs, and [] for the others.
  names.fieldmatch = {'algorithm', 'patch_w', 'nn_iters', 'rs_max', 'rs_min', 'rs_ratio', ...
                      'rs_iters', 'cores', 'win_size', 'ann2', 'ann_window', 'awinsize'};
  names.fieldblend = {'bnn', 'algorithm', 'patch_w', 'bmask', 'bweight', 'coherence_weight', ...
                      'completeness_weight', 'amask', 'aweight', 'ainit'};
  options = {};
  for i = 1:2:numel(varargin)
    options{find(strcmp(names.(module), varargin{i}))} = varargin{i + 1};
  end
  result = feval(module, first, second, options{:});
end
